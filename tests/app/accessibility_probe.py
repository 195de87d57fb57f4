#!/usr/bin/python3
"""quellor-detector as a screen reader sees it, through AT-SPI (pyatspi).

Runs the program on the display and session bus it is given (see
accessibility_x11_test.sh) and walks the flow as a blind player would: the
main window's buttons by name and place, the start button's click action,
the submit dialog's lines, fields and buttons, typing into the fields, a
prompt that appears after a bad submit, and the close button's click.

Usage: accessibility_probe.py PROGRAM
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

program = sys.argv[1]
process = None
app = None
showing_events = []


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


def on_showing(event):
    showing_events.append((event.source.name, event.detail1))


def wait_for_event(what, event):
    """Listens only while waiting, without asking the program anything
    meanwhile: libatspi handles an event that arrives during a question by
    asking more questions from inside it, which can deadlock."""
    deadline = time.monotonic() + 30
    while event not in showing_events:
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}; events: {showing_events}")
        pump(0.1)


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

    click_action(start)
    dialog = wait_for("the submit dialog", lambda: window(app, pyatspi.ROLE_DIALOG))
    wait_for("the main window to go", lambda: not showing(main_window))

    labels = [c for c in children(dialog) if c.getRole() == pyatspi.ROLE_LABEL]
    if len(labels) != 4:
        fail(f"{len(labels)} summary lines instead of 4")
    if not labels[0].name or text_of(labels[0]) != labels[0].name:
        fail(f"the processor line reads {labels[0].name!r} / {text_of(labels[0])!r}")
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
    xdotool("type", "--delay", "30", "12")
    wait_for("the typed number in the phone field", lambda: text_of(phone) == "12")

    # The program answers the click before it runs the command, so the
    # prompt's event comes after the answer.
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    click_action(submit)
    wait_for_event("the phone prompt's showing event", ("请输入您的手机号码后再提交", 1))
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
    wait_for("the phone prompt", lambda: showing(phone_prompt))
    if showing(email_prompt):
        fail("the e-mail prompt appeared for a good address")
    if not showing(submit):
        fail("nothing may be sent with a bad number")

    click_action(dialog_close)
    try:
        status = process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        fail("the close button's click did not end the program")
    if status != 0:
        fail(f"exit status {status}")
    print("accessibility: main window, submit dialog, typing, prompt and clicks as expected")


main()
