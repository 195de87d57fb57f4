#!/usr/bin/env python3
"""Checks that every tool a script requires comes from the package list of
the command that runs it.

Each of the project's commands installs one list of tools/deps.sh before it
runs its scripts, and a script names what it cannot do without
(`require_tools TOOL...`, or a `for tool in ...; do command -v` loop that
exits 77). On a fresh machine a tool missing from the list is a skip or a
stop ("missing xclip") that nothing else explains, and a machine that has
the tool for another reason never shows it. So: for each command, the
scripts it runs (named in the command, run by its CTest, and what those
source or run in turn), the tools they require, the Debian package each
tool's file belongs to here, and that package among the list's packages or
their dependencies.

A tool that is not installed here fails the check where its command's list
is installed (the list should have brought it), and is reported as not
checked where it is not (the Windows list on a Linux-only machine).

usage: check_tool_packages.py SOURCE_DIR BUILD_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# A fresh Debian machine's programs are here; a tool found elsewhere
# (/usr/local, pyenv) was put there by hand and would not be there.
DEBIAN_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"

# Each command, the list it installs, and the build folders (below the
# source folder, or the Linux build given) whose CTest it runs.
COMMANDS = [
    ("tools/run.sh", "display", []),
    ("tools/test.sh", "test", ["BUILD"]),
    ("tools/test_windows.sh", "windows", ["build-win64"]),
]

SCRIPT_IN_TREE = re.compile(r"(?<![\w/.$-])((?:tests|tools|bench)/[\w./-]+\.sh)\b")
SCRIPT_BESIDE = re.compile(r'\$\(dirname "\$0"\)/([\w./-]+\.sh)')
REQUIRE_TOOLS = re.compile(r"^\s*(?:.*[;&|{]\s*)?require_tools\s+([^;&|#)\n]+)", re.M)
TOOL_LOOP = re.compile(r"for tool in ([^;]+);\s*do\s*\n?\s*command -v \"\$tool\"[^\n]*exit 77", re.M)


def literal_words(text):
    return [word for word in text.split() if "$" not in word and not word.startswith(("-", '"', "'"))]


def code_of(path):
    """The script without its comments, which name scripts it does not run."""
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    return "\n".join(re.sub(r"(^|\s)#.*$", "", line) for line in lines)


def scripts_named_in(path, source):
    text = code_of(path)
    found = set()
    for match in SCRIPT_IN_TREE.finditer(text):
        candidate = source / match.group(1)
        # The installer runs no tool of its own.
        if candidate.is_file() and match.group(1) != "tools/deps.sh":
            found.add(candidate.resolve())
    for match in SCRIPT_BESIDE.finditer(text):
        candidate = path.parent / match.group(1)
        if candidate.is_file():
            found.add(candidate.resolve())
    return found


def required_tools(path):
    text = code_of(path)
    tools = set()
    for match in REQUIRE_TOOLS.finditer(text):
        tools.update(literal_words(match.group(1)))
    for match in TOOL_LOOP.finditer(text):
        tools.update(literal_words(match.group(1)))
    return tools


def ctest_scripts(build, source):
    if not (build / "CTestTestfile.cmake").is_file():
        return None
    listing = subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
                             capture_output=True, text=True, check=True)
    found = set()
    for test in json.loads(listing.stdout).get("tests", []):
        for argument in test.get("command", []):
            candidate = Path(argument)
            if argument.endswith(".sh") and candidate.is_file():
                resolved = candidate.resolve()
                if source in resolved.parents:
                    found.add(resolved)
    return found


def closure(scripts, source):
    seen = set()
    pending = list(scripts)
    while pending:
        script = pending.pop()
        if script in seen:
            continue
        seen.add(script)
        pending.extend(scripts_named_in(script, source) - seen)
    return seen


def list_packages(source, name):
    listing = subprocess.run([str(source / "tools/deps.sh"), "--list", name], capture_output=True, text=True,
                             check=True)
    return listing.stdout.split()


def package_names(field):
    """The package names of a Depends or Provides field, every alternative,
    without versions and architectures."""
    return {re.split(r"[\s:(]", item.strip())[0] for item in re.split(r"[,|]", field) if item.strip()}


def installed_graph():
    """Each installed package's dependencies (Depends and Pre-Depends, every
    alternative) and what provides each virtual package, from dpkg's own
    database: no package index needed."""
    fields = "${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n"
    listing = subprocess.run(["dpkg-query", "-W", "-f=" + fields], capture_output=True, text=True, check=True)
    depends, providers = {}, {}
    for line in listing.stdout.splitlines():
        name, status, needs, provides = (line.split("\t") + ["", "", ""])[:4]
        if status != "install ok installed":
            continue
        depends[name] = package_names(needs)
        for virtual in package_names(provides):
            providers.setdefault(virtual, set()).add(name)
    return depends, providers


def with_dependencies(packages, graph):
    """The packages and everything they depend on, without recommendations:
    deps.sh installs none."""
    depends, providers = graph
    found, pending = set(), list(packages)
    while pending:
        package = pending.pop()
        if package in found:
            continue
        found.add(package)
        pending.extend(depends.get(package, ()))
        pending.extend(providers.get(package, ()))
    return found


def package_of(tool):
    """The package that holds the tool's file, None where no package does."""
    path = tool if tool.startswith("/") else shutil.which(tool, path=DEBIAN_PATH)
    if path is None or not os.path.exists(path):
        return None, False
    # An alternative (/usr/bin/import) belongs to no package; its target does.
    for candidate in dict.fromkeys([path, os.path.realpath(path)]):
        owner = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if owner.returncode == 0:
            return owner.stdout.split(":")[0].split(",")[0].strip(), True
    return None, True


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source = Path(sys.argv[1]).resolve()
    linux_build = Path(sys.argv[2]).resolve()
    failures = []
    graph = installed_graph()
    for command, list_name, builds in COMMANDS:
        command_file = source / command
        if f"tools/deps.sh {list_name}" not in command_file.read_text(encoding="utf-8"):
            failures.append(f"{command} no longer installs tools/deps.sh {list_name}")
            continue
        scripts = scripts_named_in(command_file, source)
        for build in builds:
            build_dir = linux_build if build == "BUILD" else source / build
            from_ctest = ctest_scripts(build_dir, source)
            if from_ctest is None:
                print(f"{command}: no CTest in {build_dir}, its tests' scripts not checked")
            else:
                scripts |= from_ctest
        packages = list_packages(source, list_name)
        list_installed = all(package in graph[0] for package in packages)
        allowed = with_dependencies(packages, graph)
        tools = {}
        every_script = closure(scripts, source)
        for script in every_script:
            for tool in required_tools(script):
                tools.setdefault(tool, []).append(script.relative_to(source))
        for tool, users in sorted(tools.items()):
            where = ", ".join(sorted(str(user) for user in users))
            package, present = package_of(tool)
            if not present:
                if list_installed:
                    failures.append(f"{command}: {tool} (required by {where}) is not installed, although "
                                    f"tools/deps.sh {list_name} is")
                else:
                    print(f"{command}: {tool} is not installed here, not checked")
            elif package is None:
                failures.append(f"{command}: {tool} (required by {where}) belongs to no Debian package")
            elif package not in allowed:
                failures.append(f"{command}: {tool} (required by {where}) comes from {package}, which "
                                f"tools/deps.sh {list_name} does not install")
        print(f"{command}: {len(tools)} tools of {len(every_script)} scripts, list {list_name}")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
