"""Helpers of the site's Python tests: quellor-site and the reference server
started on loopback with settings made for the run, requests signed as the
tool signs them, the PostgreSQL cluster of the tests' own."""

import hashlib
import http.client
import json
import os
import re
import secrets
import signal
import string
import subprocess
import tempfile
import time
import urllib.parse

ROOT_PATH = "/"


def make_secret():
    alphabet = string.ascii_letters + string.digits
    return "".join(secrets.choice(alphabet) for _ in range(32))


def url_encode(data):
    """The tool's UrlEncode: letters, digits and -_.~ as they are, a space as +."""
    out = []
    for byte in data:
        char = chr(byte)
        if char.isascii() and (char.isalnum() or char in "-_.~"):
            out.append(char)
        elif char == " ":
            out.append("+")
        else:
            out.append("%%%02x" % byte)
    return "".join(out)


def compact(value):
    """The tool's compact JSON for ASCII-only values (keys in byte order)."""
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=True) + "\n"


def quote_json_bytes(data):
    """A JSON string of raw bytes as the tool writes it: bytes of 0x80 and up as they are."""
    out = bytearray(b'"')
    for byte in data:
        if byte == 0x22:
            out += b'\\"'
        elif byte == 0x5C:
            out += b"\\\\"
        elif byte < 0x20:
            out += {8: b"\\b", 12: b"\\f", 10: b"\\n", 13: b"\\r", 9: b"\\t"}.get(byte, b"\\u%04X" % byte)
        else:
            out.append(byte)
    return bytes(out + b'"')


def signed_target(report_text, secret, phone="13800138000", email="player_1@qq.com", md=77, path=ROOT_PATH):
    """The path and query of a request whose report text is exactly `report_text` (bytes)."""
    checksum = hashlib.md5(report_text + secret.encode()).hexdigest()
    envelope = b'{"checksum":"' + checksum.encode() + b'","data":' + quote_json_bytes(report_text) + b"}\n"
    return "%spztest/?PhoneNumber=%s&Email=%s&data=%s&md=%s" % (
        path, url_encode(phone.encode("latin-1")), url_encode(email.encode("latin-1")), url_encode(envelope), md)


def simple_report(phone, email, serial="SERIAL-1", core=8):
    report = {"DiskDriver": {"SerialNumber": serial}, "cpu": {"clock": 3600, "core": core, "name": "CPU"},
              "PlayerInfo": {"Email": email, "PhoneNumber": phone}}
    return compact(report).encode()


class Server:
    """A server process whose first output line(s) say where it listens."""

    def __init__(self, command, env, lines=1):
        self.err_file = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=self.err_file,
                                        stdin=subprocess.DEVNULL)
        self.lines = []
        for _ in range(lines):
            line = self.process.stdout.readline().decode()
            if not line:
                raise RuntimeError("the server did not start: %s" % self.stderr())
            self.lines.append(line.strip())

    def stderr(self):
        self.err_file.seek(0)
        return self.err_file.read().decode("utf-8", "replace")

    def stop(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        return self.process.returncode


class Site(Server):
    """quellor-site serve on loopback, port chosen by the system."""

    def __init__(self, program, store, secret, machine_key="k" * 32, root=None, extra=(), metrics=False, env=None):
        environment = dict(os.environ if env is None else env)
        environment.update(QUELLOR_SITE_ROOT=root or "http://127.0.0.1:1/", QUELLOR_SIGNING_SECRET=secret,
                           QUELLOR_MACHINE_KEY=machine_key)
        command = [program, "serve", "--listen", "127.0.0.1:0", "--store", store] + list(extra)
        if metrics:
            command += ["--metrics", "127.0.0.1:0"]
        super().__init__(command, environment, lines=2 if metrics else 1)
        match = re.search(r"listening on https?://127\.0\.0\.1:(\d+)/", self.lines[0])
        if not match:
            raise RuntimeError("unexpected first line: %s" % self.lines[0])
        self.port = int(match.group(1))
        self.metrics_port = int(re.search(r":(\d+)/metrics", self.lines[1]).group(1)) if metrics else None


class Reference(Server):
    def __init__(self, source_dir, secret):
        environment = dict(os.environ, QUELLOR_SIGNING_SECRET=secret)
        super().__init__(["python3", os.path.join(source_dir, "tools", "reference_server.py"), "--port", "0",
                          "--lifetime", "600"], environment)
        self.port = int(re.search(r":(\d+)/", self.lines[0]).group(1))


def get(port, target, method="GET", headers=None, timeout=30):
    """(status, headers as a dict with lower-case names, body) of one request."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
        connection.putheader("Host", "127.0.0.1:%d" % port)
        for name, value in (headers or {}).items():
            connection.putheader(name, value)
        connection.endheaders()
        response = connection.getresponse()
        body = response.read()
        return response.status, {name.lower(): value for name, value in response.getheaders()}, body
    finally:
        connection.close()


def wait_for(condition, seconds=30, what="a condition"):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def contacts(program, store, *extra):
    output = subprocess.run([program, "contacts", "--store", store] + list(extra), check=True,
                            stdout=subprocess.PIPE).stdout
    lines = output.decode("latin-1").splitlines()
    assert lines[0] == "received,phone,email", lines[:1]
    return [line.split(",", 2) for line in lines[1:]]


class PostgresDatabase:
    """A schema of its own on the tests' cluster (QUELLOR_TEST_POSTGRES_URI)."""

    def __init__(self):
        self.base = os.environ.get("QUELLOR_TEST_POSTGRES_URI")
        if not self.base:
            raise RuntimeError("QUELLOR_TEST_POSTGRES_URI is not set (the test command sets it)")
        self.schema = "t%d_%s" % (os.getpid(), secrets.token_hex(4))
        self.psql("CREATE SCHEMA " + self.schema)
        self.uri = self.base + "&options=-csearch_path%3D" + self.schema

    def psql(self, sql):
        return subprocess.run(["psql", "-qAtX", "-v", "ON_ERROR_STOP=1", self.base, "-c", sql], check=True,
                              stdout=subprocess.PIPE).stdout.decode()

    def count(self, table):
        return int(self.psql("SELECT count(*) FROM %s.%s" % (self.schema, table)).strip())
