#!/usr/bin/python3
"""quellor-detector as a screen reader sees it, through AT-SPI (pyatspi).

Runs the program on the display and session bus it is given (see
accessibility_x11_test.sh) and walks the flow as a blind player would: the
main window's buttons by name and place, the start button's click action,
the submit dialog's focused field announced as it opens, its labelled lines
in screen order and the note at its foot, its fields and buttons, typing
into the fields (each change heard as the part that changed), the caret and
the selection, a field set through the editable interface and a text it
refuses, a prompt that appears after a bad submit, and the close button's
click; then that the program left no socket of the accessibility bridge
behind. Last, the gallery's success dialog: the site's link is a link.

Usage: accessibility_probe.py PROGRAM GALLERY
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Quellor-电脑配置检测器"
DESCRIPTION = "自动识别处理器、显卡、内存与系统，核对无误后提交至 Quellor 官方网站。"
EMAIL = "player@example.com"
SECRET = "Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya"

PHONE_PROMPT = "请输入您的手机号码后再提交"
ASCII_ONLY_PROMPT = "只能输入英文、数字和符号"
CAPTIONS = ["处理器", "显卡", "内存", "操作系统"]
PRIVACY_NOTE = "提交后，以上配置与联系方式将发送至 Quellor 官方网站"

program, gallery = sys.argv[1], sys.argv[2]
process = None
app = None
events = []


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    if process is not None and process.poll() is None:
        process.kill()
    raise SystemExit(1)


def pump(seconds):
    """Lets AT-SPI's events in for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, predicate, seconds=30):
    deadline = time.monotonic() + seconds
    while True:
        try:
            # Nothing stale: without listeners no event keeps libatspi's
            # cache up to date.
            if app is not None:
                app.clear_cache()
            value = predicate()
        except GLib.Error:
            value = None
        if value:
            return value
        if process.poll() is not None:
            fail(f"the program ended (status {process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        pump(0.1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == process.pid:
            return app
    return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def window(app, role):
    for each in app:
        if each is not None and each.getRole() == role and showing(each):
            return each
    return None


def children(parent):
    return [parent.getChildAtIndex(i) for i in range(parent.childCount)]


def named(parent, role, name):
    found = [c for c in children(parent) if c.getRole() == role and c.name == name]
    if len(found) != 1:
        listing = ", ".join(f"{c.getRoleName()} {c.name!r}" for c in children(parent))
        fail(f"expected one {role} named {name!r}; the window holds: {listing or 'nothing'}")
    return found[0]


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def extents(accessible, coords):
    box = accessible.queryComponent().getExtents(coords)
    return (box.x, box.y, box.width, box.height)


def click_action(button):
    action = button.queryAction()
    if action.nActions != 1 or action.getName(0) != "click":
        fail(f"{button.name!r} does not offer exactly the click action")
    if not action.doAction(0):
        fail(f"{button.name!r} refused its click action")


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def on_event(event):
    """Keeps what an event says, asking nothing more than its source's name."""
    events.append((event.type, event.source.name, event.detail1, event.detail2, event.any_data))


def listen(*kinds):
    events.clear()
    for kind in kinds:
        pyatspi.Registry.registerEventListener(on_event, kind)


def stop_listening(*kinds):
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(on_event, kind)


def wait_for_event(what, matches):
    """Listens only while waiting, without asking the program anything
    meanwhile: libatspi handles an event that arrives during a question by
    asking more questions from inside it, which can deadlock. Returns the
    index of the first event that matches."""
    deadline = time.monotonic() + 30
    while True:
        for index, event in enumerate(events):
            if matches(event):
                return index
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}; events: {events}")
        pump(0.1)


def caret_and_selections(field):
    text = field.queryText()
    return text.caretOffset, [tuple(text.getSelection(i)) for i in range(text.getNSelections())]


def socket_path(pid):
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], f"at-spi2-socket-{pid}")


def check_the_site_link():
    """The success dialog, as the gallery shows it beside the other windows."""
    global process, app
    process = subprocess.Popen([gallery, "--seconds", "60"], stdout=subprocess.DEVNULL)
    app = wait_for("the gallery on the accessibility bus", application)

    def link():
        for each in app:
            for child in children(each) if each is not None else []:
                if child.getRole() == pyatspi.ROLE_LINK:
                    return child
        return None

    site = wait_for("a link in the gallery's windows", link)
    if site.name != "官方网站":
        fail(f"the link is named {site.name!r}")
    action = site.queryAction()
    if action.nActions != 1 or action.getName(0) != "click":
        fail("the link does not offer exactly the click action")
    if not site.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("the link is not focusable")
    process.kill()
    process.wait()


def main():
    global process, app
    environment = dict(os.environ, QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET=SECRET)
    process = subprocess.Popen([program], env=environment)

    app = wait_for("the program on the accessibility bus", application)
    main_window = wait_for("the main window", lambda: window(app, pyatspi.ROLE_FRAME))
    if main_window.name != TITLE:
        fail(f"the main window is named {main_window.name!r}")
    if main_window.description != DESCRIPTION:
        fail(f"the main window's description is {main_window.description!r}")

    # The buttons' words are part of their images; the names carry them.
    close = named(main_window, pyatspi.ROLE_PUSH_BUTTON, "关闭")
    start = named(main_window, pyatspi.ROLE_PUSH_BUTTON, "开始检测")
    animation = named(main_window, pyatspi.ROLE_ANIMATION, "检测中")
    if not showing(close) or not showing(start) or showing(animation):
        fail("the close and start buttons are not the ones shown")
    for button, place in ((close, (640, 26, 37, 37)), (start, (447, 305, 211, 54))):
        if extents(button, pyatspi.WINDOW_COORDS) != place:
            fail(f"{button.name!r} is at {extents(button, pyatspi.WINDOW_COORDS)} in the window, not {place}")
        wx, wy, _, _ = extents(main_window, pyatspi.DESKTOP_COORDS)
        x, y, w, h = extents(button, pyatspi.DESKTOP_COORDS)
        if (x - wx, y - wy, w, h) != place:
            fail(f"{button.name!r} is at {(x, y, w, h)} on the screen, the window at {(wx, wy)}")
    if not start.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("the start button is not focusable")

    # As the dialog opens, its window is activated and then its focused
    # field is announced.
    focus_kinds = ("window:activate", "object:state-changed:focused")
    listen(*focus_kinds)
    click_action(start)
    activated = wait_for_event("the submit dialog's activation", lambda e: e[0] == "window:activate")
    focused = wait_for_event("the e-mail field's focus as the dialog opens",
                             lambda e: e[0] == "object:state-changed:focused" and e[1:3] == ("邮箱", 1))
    stop_listening(*focus_kinds)
    if focused < activated:
        fail(f"the field's focus came before its window's activation: {events}")
    dialog = wait_for("the submit dialog", lambda: window(app, pyatspi.ROLE_DIALOG))
    wait_for("the main window to go", lambda: not showing(main_window))

    # The four lines carry the captions their image shows beside them, in
    # the order of the screen; the note at the foot comes last.
    labels = [c for c in children(dialog) if c.getRole() == pyatspi.ROLE_LABEL]
    if len(labels) != 5:
        fail(f"{len(labels)} labels instead of the 4 summary lines and the note: {[c.name for c in labels]}")
    for line, caption in zip(labels, CAPTIONS):
        if not line.name.startswith(caption + "：") or len(line.name) <= len(caption) + 1:
            fail(f"the {caption} line reads {line.name!r}")
        if text_of(line) != line.name:
            fail(f"the {caption} line's text is {text_of(line)!r}, its name {line.name!r}")
    tops = [extents(line, pyatspi.WINDOW_COORDS)[1] for line in labels]
    if tops != sorted(tops):
        fail(f"the lines are not in the order of the screen: tops {tops}")
    note = labels[4]
    if note.name != PRIVACY_NOTE or not showing(note):
        fail(f"the note at the foot reads {note.name!r}")
    email = named(dialog, pyatspi.ROLE_ENTRY, "邮箱")
    phone = named(dialog, pyatspi.ROLE_ENTRY, "手机号码")
    phone_prompt = named(dialog, pyatspi.ROLE_NOTIFICATION, "请输入您的手机号码后再提交")
    email_prompt = named(dialog, pyatspi.ROLE_NOTIFICATION, "请输入您的邮箱帐号后再提交")
    submit = named(dialog, pyatspi.ROLE_PUSH_BUTTON, "提交配置")
    busy = named(dialog, pyatspi.ROLE_PUSH_BUTTON, "提交中")
    dialog_close = named(dialog, pyatspi.ROLE_PUSH_BUTTON, "关闭")
    for field in (email, phone):
        states = field.getState()
        if not (states.contains(pyatspi.STATE_EDITABLE) and states.contains(pyatspi.STATE_FOCUSABLE)):
            fail(f"the field {field.name!r} is not an editable, focusable field")
    if showing(phone_prompt) or showing(email_prompt) or showing(busy) or not showing(submit):
        fail("the dialog opens with a prompt or the busy button shown")

    # Typing as a player does: a click where the field says it is, then keys.
    x, y, w, h = extents(email, pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    wait_for("the e-mail field's focus", lambda: email.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("type", "--delay", "30", EMAIL)
    wait_for("the typed address in the e-mail field", lambda: text_of(email) == EMAIL)

    # The focus moved by assistive technology, then a number too short.
    if not phone.queryComponent().grabFocus():
        fail("the phone field refused the focus")
    wait_for("the phone field's focus", lambda: phone.getState().contains(pyatspi.STATE_FOCUSED))
    if email.getState().contains(pyatspi.STATE_FOCUSED):
        fail("the e-mail field kept the focus")
    # Each key is heard as the part of the text it changed: Backspace after
    # "138" removed "8", not "138".
    listen("object:text-changed")
    xdotool("type", "--delay", "30", "138")
    xdotool("key", "BackSpace")
    wait_for_event("Backspace's removal", lambda e: e[0] == "object:text-changed:delete")
    stop_listening("object:text-changed")
    # The bridge may learn of the listener only after the first key.
    changes = [(e[0].rsplit(":", 1)[1], e[2], e[3], e[4]) for e in events if e[1] == "手机号码"]
    typed = [("insert", 0, 1, "1"), ("insert", 1, 1, "3"), ("insert", 2, 1, "8"), ("delete", 2, 1, "8")]
    if not changes or changes != typed[len(typed) - len(changes):]:
        fail(f"typing 138 and Backspace was heard as {changes}")
    wait_for("the number after Backspace", lambda: text_of(phone) == "13")

    # The caret and the selection, where the keys put them.
    for keys, expected in (("Left", (1, [])), ("Home", (0, [])), ("shift+End", (2, [(0, 2)]))):
        xdotool("key", keys)
        wait_for(f"the caret after {keys} ({expected})", lambda: caret_and_selections(phone) == expected)

    # Filled through the editable interface, as a paste would fill it: a
    # text outside ASCII is refused with the field's own prompt.
    try:
        editable = phone.queryEditableText()
    except NotImplementedError:
        fail("the phone field offers no editable text interface")
    editable.setTextContents("13800138000")
    wait_for("the number set through the editable interface", lambda: text_of(phone) == "13800138000")
    if caret_and_selections(phone) != (11, []):
        fail(f"the caret and selections after the set text are {caret_and_selections(phone)}")
    editable.insertText(0, "中", len("中".encode()))  # ATK counts bytes here
    wait_for("the refusal's prompt", lambda: showing(phone_prompt) and phone_prompt.name == ASCII_ONLY_PROMPT)
    if text_of(phone) != "13800138000":
        fail(f"the refused text changed the field to {text_of(phone)!r}")
    editable.setTextContents("12")
    wait_for("the number 12 and the refusal's prompt gone", lambda: text_of(phone) == "12" and not showing(phone_prompt))

    # The program answers the click before it runs the command, so the
    # prompt's event comes after the answer.
    listen("object:state-changed:showing")
    click_action(submit)
    wait_for_event("the phone prompt's showing event", lambda e: e[1:3] == (PHONE_PROMPT, 1))
    stop_listening("object:state-changed:showing")
    wait_for("the phone prompt", lambda: showing(phone_prompt))
    if showing(email_prompt):
        fail("the e-mail prompt appeared for a good address")
    if not showing(submit):
        fail("nothing may be sent with a bad number")

    # The bridge's socket, which assistive technology used, goes with the
    # program although the program ends without the libraries' clean-up.
    socket = socket_path(process.pid)
    if not os.path.exists(socket):
        fail(f"no {socket} while the program runs: nothing to check")
    click_action(dialog_close)
    try:
        status = process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        fail("the close button's click did not end the program")
    if status != 0:
        fail(f"exit status {status}")
    if os.path.exists(socket):
        fail(f"the program left {socket} behind")

    check_the_site_link()
    print("accessibility: main window, submit dialog, typing, caret, editing, prompt, clicks and the link as expected")


main()
