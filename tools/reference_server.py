#!/usr/bin/env python3
"""Reference submission server for tests and demos.

Verifies a submission request with its own code (hashlib's MD5, urllib's
percent decoding, the json module), independent of the tool's C++, so it can
act as an oracle for whole request URLs:

  GET /pztest/?PhoneNumber=..&Email=..&data=..&md=..
      302 to <root>pztest/success.html when everything holds,
      400 (malformed) or 403 (checksum mismatch) with a one-line reason otherwise.
  GET /pztest/success.html   the success page
  GET /                      a small index page

For end-to-end tests and demos, --record FILE appends the target of every
submission request (path and query, one line each) to FILE, and
--withhold-success N answers the first N requests that hold with a plain page
instead of sending the client on, as a site that never accepts would.
--hold-until FILE keeps the answer to a request that holds until FILE
exists, so that a test can look at the client while it waits.

Listens on 127.0.0.1 only. The signing secret comes from the environment
variable QUELLOR_SIGNING_SECRET and is never printed. The first line on
standard output is the site root, e.g. "http://127.0.0.1:40123/", so that
--port 0 (any free port) can be used without clashes.
"""

import argparse
import hashlib
import hmac
import http.server
import json
import os
import re
import sys
import threading
import time
import urllib.parse

SECRET_VARIABLE = "QUELLOR_SIGNING_SECRET"
REQUEST_PATH = "/pztest/"
SUCCESS_PATH = "/pztest/success.html"
QUERY_KEYS = ["PhoneNumber", "Email", "data", "md"]

# The tool's two input rules, written independently of its code. The e-mail
# rule takes hyphens inside a domain label ("my-mail.com"); without them it
# is the rule of earlier versions, whose requests it still accepts.
PHONE_RULE = re.compile(r"1[3-9][0-9]{9}")
DOMAIN_LABEL = r"[A-Za-z0-9]+(?:-+[A-Za-z0-9]+)*"
EMAIL_RULE = re.compile(r"[A-Za-z0-9_]+@" + DOMAIN_LABEL + r"[.][A-Za-z0-9]+(?:[.]|-+)?[A-Za-z0-9]+")

SUCCESS_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quellor</title></head>
<body><p>提交成功</p></body></html>
""".encode("utf-8")

INDEX_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quellor</title></head>
<body><p>Quellor reference submission server</p></body></html>
""".encode("utf-8")

WITHHELD_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quellor</title></head>
<body><p>Received; this copy of the server does not send you on.</p></body></html>
""".encode("utf-8")


class Rejection(Exception):
    def __init__(self, status, reason):
        super().__init__(reason)
        self.status = status
        self.reason = reason


def decode_query(query):
    """Splits the raw query; each value as bytes ("+" is a space)."""
    values = {}
    order = []
    for part in query.split("&"):
        key, equals, value = part.partition("=")
        if not equals:
            raise Rejection(400, "query part without '='")
        if key in values:
            raise Rejection(400, "parameter given twice: " + key)
        values[key] = urllib.parse.unquote_to_bytes(value.replace("+", " "))
        order.append(key)
    if order != QUERY_KEYS:
        raise Rejection(400, "parameters must be exactly " + ", ".join(QUERY_KEYS) + " in this order")
    return values


def verify(query, secret):
    """Returns None when the request holds, else raises Rejection."""
    values = decode_query(query)
    md = values["md"].decode("latin-1")
    if not re.fullmatch(r"0|[1-9][0-9]{0,4}", md) or int(md) > 32767:
        raise Rejection(400, "md is not a number from 0 to 32767")
    # Every byte maps to one code point and back, so the texts stay exact bytes.
    phone = values["PhoneNumber"].decode("latin-1")
    email = values["Email"].decode("latin-1")
    if not PHONE_RULE.fullmatch(phone):
        raise Rejection(400, "PhoneNumber breaks the phone rule")
    if not EMAIL_RULE.search(email):
        raise Rejection(400, "Email breaks the e-mail rule")
    try:
        envelope = json.loads(values["data"].decode("latin-1"))
    except (ValueError, RecursionError):
        # Deep nesting exhausts the parser's recursion, not its grammar.
        raise Rejection(400, "data is not JSON")
    if not isinstance(envelope, dict) or sorted(envelope) != ["checksum", "data"]:
        raise Rejection(400, "data must be an object with checksum and data alone")
    checksum = envelope["checksum"]
    report_text = envelope["data"]
    if not isinstance(checksum, str) or not re.fullmatch(r"[0-9a-f]{32}", checksum):
        raise Rejection(400, "checksum is not 32 lowercase hexadecimal digits")
    if not isinstance(report_text, str):
        raise Rejection(400, "data.data is not a string")
    try:
        report_bytes = report_text.encode("latin-1")
    except UnicodeEncodeError:
        raise Rejection(400, "report text holds characters beyond one byte")
    expected = hashlib.md5(report_bytes + secret).hexdigest()
    if not hmac.compare_digest(expected, checksum):
        raise Rejection(403, "checksum does not match")
    if not report_text.endswith("\n"):
        raise Rejection(400, "report text does not end in a line feed")
    try:
        report = json.loads(report_text)
    except (ValueError, RecursionError):
        raise Rejection(400, "report text is not JSON")
    if not isinstance(report, dict):
        raise Rejection(400, "report is not an object")
    player = report.get("PlayerInfo")
    if not isinstance(player, dict):
        raise Rejection(400, "report has no PlayerInfo object")
    if player.get("PhoneNumber") != phone or player.get("Email") != email:
        raise Rejection(400, "PlayerInfo differs from PhoneNumber and Email")


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "QuellorReference/1"
    timeout = 10  # a client that stalls cannot hold the server

    def do_GET(self):
        path, question, query = self.path.partition("?")
        if path == SUCCESS_PATH and not question:
            self.answer(200, SUCCESS_PAGE, "text/html; charset=utf-8")
        elif path == "/" and not question:
            self.answer(200, INDEX_PAGE, "text/html; charset=utf-8")
        elif path == REQUEST_PATH:
            self.server.record(self.path)
            try:
                verify(query, self.server.secret)
            except Rejection as rejection:
                self.answer(rejection.status, (rejection.reason + "\n").encode(), "text/plain; charset=utf-8")
                return
            self.server.hold()
            if self.server.withhold_one():
                self.answer(200, WITHHELD_PAGE, "text/html; charset=utf-8")
                return
            self.send_response(302)
            self.send_header("Location", self.server.root + SUCCESS_PATH[1:])
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(404, b"not found\n", "text/plain; charset=utf-8")

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def logged_path(self):
        # Paths only: the query carries the player's phone number and address.
        # A request line that could not be parsed (too long, malformed) leaves
        # command and path unset; the error reply is sent all the same.
        path = getattr(self, "path", None)
        return "%s %s" % (getattr(self, "command", None) or "-",
                          path.partition("?")[0][:200] if isinstance(path, str) else "-")

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("reference server: %s\n" % self.logged_path())

    def log_request(self, code="-", size="-"):
        if self.server.verbose:
            sys.stderr.write("reference server: %s -> %s\n" % (self.logged_path(), code))


def main():
    parser = argparse.ArgumentParser(description="Quellor reference submission server (loopback only)")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    parser.add_argument("--stop-on-stdin-eof", action="store_true",
                        help="stop when standard input closes (ties the server to its parent)")
    parser.add_argument("--lifetime", type=float, default=0,
                        help="stop after this many seconds (0: no limit)")
    parser.add_argument("--verbose", action="store_true", help="log method, path and status")
    parser.add_argument("--record", metavar="FILE",
                        help="append the target of every submission request to FILE (it holds the "
                             "player's phone number and address: for tests and demos)")
    parser.add_argument("--withhold-success", type=int, default=0, metavar="N",
                        help="answer the first N requests that hold with a plain page, not the redirect")
    parser.add_argument("--hold-until", metavar="FILE",
                        help="keep the answer to a request that holds until FILE exists (at most a minute)")
    options = parser.parse_args()

    secret = os.environ.get(SECRET_VARIABLE, "")
    if not re.fullmatch(r"[A-Za-z0-9]{32}", secret):
        sys.stderr.write("reference server: %s must hold exactly 32 ASCII letters and digits\n"
                         % SECRET_VARIABLE)
        return 2

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    server.secret = secret.encode("ascii")
    server.verbose = options.verbose
    server.root = "http://127.0.0.1:%d/" % server.server_address[1]
    lock = threading.Lock()
    withheld = [options.withhold_success]

    def record(target):
        if options.record:
            with lock, open(options.record, "a", encoding="latin-1") as out:
                out.write(target + "\n")

    def withhold_one():
        with lock:
            if withheld[0] <= 0:
                return False
            withheld[0] -= 1
            return True

    def hold():
        deadline = time.monotonic() + 60
        while options.hold_until and not os.path.exists(options.hold_until) and time.monotonic() < deadline:
            time.sleep(0.05)

    server.record = record
    server.hold = hold
    server.withhold_one = withhold_one

    def stop():
        threading.Thread(target=server.shutdown, daemon=True).start()

    if options.stop_on_stdin_eof:
        def watch_stdin():
            while sys.stdin.buffer.read(4096):
                pass
            stop()
        threading.Thread(target=watch_stdin, daemon=True).start()
    if options.lifetime > 0:
        timer = threading.Timer(options.lifetime, stop)
        timer.daemon = True
        timer.start()

    print(server.root, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
