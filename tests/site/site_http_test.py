#!/usr/bin/env python3
"""quellor-site over HTTP on a SQLite store: the pages, the answers to a
submission and to bad requests, the limits, the metrics address, the access
log, the settings, the commands for the game's staff, TLS.
Usage: site_http_test.py QUELLOR_SITE QUELLOR_REPORT SOURCE_DIR"""

import os
import re
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import site_testing as st  # noqa: E402

PROGRAM, REPORT_PROGRAM, SOURCE_DIR = sys.argv[1:4]
ROOT = "https://game.example/quellor/"


def tool_target(secret, phone="13800138000", email="player_1@qq.com", report=None, md=321):
    environment = dict(os.environ, QUELLOR_SITE_ROOT=ROOT, QUELLOR_SIGNING_SECRET=secret)
    report = report or os.path.join(SOURCE_DIR, "tools", "sample-report.json")
    url = subprocess.run([REPORT_PROGRAM, "--report", report, "--phone", phone, "--email", email,
                          "--random-number", str(md)], env=environment, check=True,
                         stdout=subprocess.PIPE).stdout.decode().strip()
    return url[len("https://game.example"):]


def read_status(connection):
    """The status of the answer on a raw connection, its headers and body
    read; None when the connection closes before a status line."""
    received = b""
    while b"\r\n\r\n" not in received:
        try:
            chunk = connection.recv(65536)
        except ConnectionResetError:
            chunk = b""
        if not chunk:
            return None
        received += chunk
    head, body = received.split(b"\r\n\r\n", 1)
    length = int(re.search(rb"\r\ncontent-length: *(\d+)", head, re.I).group(1))
    while len(body) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        body += chunk
    return int(head.split(b" ", 2)[1])


class SiteHttpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.store = "sqlite:" + os.path.join(cls.folder.name, "site.db")
        cls.secret = st.make_secret()
        cls.site = st.Site(PROGRAM, cls.store, cls.secret, root=ROOT, metrics=True,
                           extra=["--rate-limit", "5", "--idle-timeout", "2"])

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()
        cls.folder.cleanup()

    def get(self, target, **options):
        return st.get(self.site.port, target, **options)

    def test_pages_are_self_contained_and_never_cached(self):
        for target, text in (("/quellor/", "Quellor"), ("/quellor/pztest/success.html", "提交成功")):
            status, headers, body = self.get(target)
            self.assertEqual(status, 200, target)
            self.assertEqual(headers["cache-control"], "no-store")
            self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
            self.assertIn("default-src 'none'", headers["content-security-policy"])
            self.assertIn(text, body.decode())
            self.assertNotIn("http", body.decode().replace("http-equiv", ""))
        status, headers, body = self.get("/quellor/", method="HEAD")
        self.assertEqual((status, body), (200, b""))
        status, headers, body = self.get("/elsewhere")
        self.assertEqual((status, headers["cache-control"], body), (404, "no-store", b"not found\n"))
        status, headers, _ = self.get("/quellor/", method="DELETE")
        self.assertEqual((status, headers["allow"]), (405, "GET, HEAD"))

    def test_a_submission_is_stored_once_and_redirected_to_the_roots_success_page(self):
        target = tool_target(self.secret, email="stored_once@qq.com")
        for _ in range(2):
            # Whatever Host the proxy in front sends, the redirect names the root.
            status, headers, body = self.get(target, headers={"X-Forwarded-For": "203.0.113.10"})
            self.assertEqual(status, 302)
            self.assertEqual(headers["location"], ROOT + "pztest/success.html")
            self.assertEqual(headers["cache-control"], "no-store")
        rows = [row for row in st.contacts(PROGRAM, self.store) if row[2] == "stored_once@qq.com"]
        self.assertEqual(len(rows), 1, rows)
        self.assertEqual(rows[0][1], "13800138000")
        self.assertRegex(rows[0][0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

    def test_bad_requests_get_a_status_and_one_line_never_a_redirect(self):
        good = tool_target(self.secret, email="bad@qq.com")
        cases = [
            (good.replace("&md=321", "&md=99999"), 400, b"md is not a number from 0 to 32767\n"),
            (good.replace("PhoneNumber=13800138000", "PhoneNumber=12800138000"), 400, None),
            (good.replace("3600", "3601"), 403, b"checksum does not match\n"),
            (good + "&x=1", 400, None),
            ("/quellor/pztest/?" + "a" * 16384, 414, None),
        ]
        for target, expected, line in cases:
            status, headers, body = self.get(target, headers={"X-Forwarded-For": "203.0.113.11"})
            self.assertEqual(status, expected, target[:80])
            self.assertNotIn("location", headers)
            self.assertEqual(headers["cache-control"], "no-store")
            self.assertEqual(body.count(b"\n"), 1)
            if line:
                self.assertEqual(body, line)

    def test_a_16_KiB_target_with_a_browsers_headers_is_read(self):
        target = "/quellor/pztest/?PhoneNumber=" + "1" * (16384 - len("/quellor/pztest/?PhoneNumber="))
        headers = {"X-Forwarded-For": "203.0.113.15", "User-Agent": "Mozilla/5.0 (Windows NT 10.0; Win64; x64) " * 3,
                   "Accept": "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
                   "Accept-Language": "zh-CN,zh;q=0.9", "Cookie": "session=" + "b" * 200}
        self.assertEqual(self.get(target, headers=headers)[0], 400)  # decided: the query lacks keys
        self.assertEqual(self.get(target + "1", headers=headers)[0], 414)

    def test_every_request_too_long_gets_its_status(self):
        # Lengths around the target's limit (16,384 bytes), the head's
        # (18,432) and the connection's memory (20,480), in three shapes, on a
        # new connection and on one kept from a redirect: a status each time,
        # never a connection closed without one (libmicrohttpd 0.9.75 closed
        # or kept waiting those a few hundred bytes short of its memory).
        host = b"Host: 127.0.0.1\r\n"

        def long_target(n):
            line = b"GET /quellor/pztest/?a=%s HTTP/1.1\r\n"
            target_bytes = n - len(line % b"") - len(host) - 2
            return line % (b"a" * target_bytes) + host + b"\r\n", 400 if target_bytes + 19 <= 16384 else 414

        def long_header(n, first):
            line, pad = b"GET /quellor/ HTTP/1.1\r\n", b"X-Pad: %s\r\n"
            pad = pad % (b"p" * (n - len(line) - len(host) - len(pad % b"") - 2))
            return line + (pad + host if first else host + pad) + b"\r\n", 200 if n <= 18432 else 431

        shapes = {"a long target": long_target, "a long last header": lambda n: long_header(n, False),
                  "a long first header": lambda n: long_header(n, True)}
        sizes = ([16384 + 46 + d for d in range(-4, 8, 2)] + list(range(18432 - 8, 18432 + 16, 4)) +
                 list(range(20480 - 512, 20480 + 160, 8)) + [32768, 65536])
        redirect = ("GET %s HTTP/1.1\r\n" % tool_target(self.secret, email="kept@qq.com")).encode() + host + b"\r\n"
        for name, shape in shapes.items():
            for n in sizes:
                request, expected = shape(n)
                self.assertEqual(len(request), n)
                for kept in (False, True):
                    with socket.create_connection(("127.0.0.1", self.site.port), timeout=30) as connection:
                        if kept:
                            connection.sendall(redirect)
                            self.assertEqual(read_status(connection), 302)
                        connection.sendall(request)
                        self.assertEqual(read_status(connection), expected, "%s of %d bytes%s" %
                                         (name, n, " on a kept connection" if kept else ""))

    def test_a_request_line_beyond_the_connections_memory_is_refused(self):
        status, _, _ = self.get("/quellor/pztest/?" + "a" * 60000, headers={"X-Forwarded-For": "203.0.113.12"})
        self.assertIn(status, (414, 431))

    def test_the_rate_limit_counts_the_client_behind_the_proxy(self):
        statuses = [self.get("/quellor/", headers={"X-Forwarded-For": "198.51.100.1"})[0] for _ in range(7)]
        self.assertEqual(statuses, [200] * 5 + [429] * 2)
        status, headers, _ = self.get("/quellor/", headers={"X-Forwarded-For": "198.51.100.2"})
        self.assertEqual(status, 200)
        # Loopback without a forwarded address is the proxy itself: exempt.
        self.assertEqual({self.get("/quellor/")[0] for _ in range(8)}, {200})

    def test_an_idle_connection_is_closed(self):
        with socket.create_connection(("127.0.0.1", self.site.port)) as connection:
            connection.settimeout(20)
            started = time.monotonic()
            self.assertEqual(connection.recv(1), b"")
            self.assertLess(time.monotonic() - started, 15)

    def test_metrics_are_on_their_own_address(self):
        self.get(tool_target(self.secret, email="metrics@qq.com"), headers={"X-Forwarded-For": "203.0.113.13"})
        self.get("/quellor/pztest/?x=1", headers={"X-Forwarded-For": "203.0.113.13"})
        status, headers, body = st.get(self.site.metrics_port, "/metrics")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/plain; version=0.0.4"))
        text = body.decode()
        self.assertRegex(text, r"quellor_site_submissions_accepted_total [1-9]")
        self.assertRegex(text, r'quellor_site_requests_rejected_total\{reason="malformed_query"\} [1-9]')
        self.assertIn("quellor_site_store_latency_seconds_bucket{le=\"+Inf\"}", text)
        self.assertEqual(self.get("/metrics")[0], 404)

    def test_no_setting_is_shown(self):
        shown = " ".join(self.site.lines) + self.site.stderr()
        for value in (ROOT, "game.example", self.secret, "k" * 32):
            self.assertNotIn(value, shown)

    def test_the_access_log_never_holds_the_query(self):
        target = tool_target(self.secret, phone="13912345678", email="never_logged@qq.com")
        self.get(target, headers={"X-Forwarded-For": "203.0.113.14"})
        st.wait_for(lambda: "GET /quellor/pztest/ 302" in self.site.stderr(), what="the access log line")
        log = self.site.stderr()
        for secret_text in ("13912345678", "never_logged", "PhoneNumber", "checksum", self.secret, "k" * 32):
            self.assertNotIn(secret_text, log)


class SiteCommandsTest(unittest.TestCase):
    def run_site(self, *arguments, env=None):
        return subprocess.run([PROGRAM] + list(arguments), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60)

    def test_help_on_each_command(self):
        for command in ([], ["serve"], ["contacts"], ["forget"]):
            result = self.run_site(*command, "--help")
            self.assertEqual(result.returncode, 0, command)
            self.assertIn(b"Usage: quellor-site", result.stdout)
        self.assertEqual(self.run_site().returncode, 2)
        self.assertEqual(self.run_site("frobnicate").returncode, 2)
        self.assertEqual(self.run_site("forget", "--store", "sqlite:/tmp/x.db").returncode, 2)

    def test_a_bad_setting_is_named_and_exits_2(self):
        good = {"QUELLOR_SITE_ROOT": ROOT, "QUELLOR_SIGNING_SECRET": "S3cretS3cretS3cretS3cretS3cret12",
                "QUELLOR_MACHINE_KEY": "machine-key-machine-key-machine-key"}
        for name, value in (("QUELLOR_SITE_ROOT", "ftp://x/"), ("QUELLOR_SIGNING_SECRET", "tooShortSecretValue"),
                            ("QUELLOR_MACHINE_KEY", "shortMachineKeyValue"), ("QUELLOR_MACHINE_KEY", None)):
            env = dict(os.environ, **good)
            if value is None:
                del env[name]
            else:
                env[name] = value
            result = self.run_site("serve", "--listen", "127.0.0.1:0", "--store", "sqlite:/nonexistent/x.db",
                                   env=env)
            self.assertEqual(result.returncode, 2, name)
            self.assertIn(name.encode(), result.stderr)
            for shown in list(good.values()) + [value or ""]:
                if shown:
                    self.assertNotIn(shown.encode(), result.stderr + result.stdout)

    def test_contacts_since_and_forget(self):
        with tempfile.TemporaryDirectory() as folder:
            store = "sqlite:" + os.path.join(folder, "site.db")
            secret = st.make_secret()
            site = st.Site(PROGRAM, store, secret, root=ROOT)
            try:
                for email in ("Li.Ming@mymail.com", "li.ming@MYMAIL.com", "=cmd|' /C calc'!A0 x@y.cn"):
                    status = st.get(site.port, tool_target(secret, email=email))[0]
                    self.assertEqual(status, 302, email)
            finally:
                # SIGTERM: what is queued is committed, then it exits with 0.
                self.assertEqual(site.stop(), 0)
            rows = st.contacts(PROGRAM, store)
            self.assertEqual(len(rows), 3)
            self.assertTrue(rows[2][2].startswith("'="), rows[2])
            self.assertEqual(st.contacts(PROGRAM, store, "--since", "2999-01-01"), [])
            self.assertEqual(self.run_site("contacts", "--store", store, "--since", "yesterday").returncode, 2)
            result = self.run_site("forget", "--store", store, "--email", "LI.MING@mymail.com")
            self.assertEqual((result.returncode, result.stdout), (0, b"deleted 2 contact rows\n"))
            result = self.run_site("forget", "--store", store, "--keep-contacts-days", "0")
            self.assertEqual((result.returncode, result.stdout), (0, b"deleted 1 contact row\n"))
            self.assertEqual(st.contacts(PROGRAM, store), [])

    def test_tls_of_its_own(self):
        with tempfile.TemporaryDirectory() as folder:
            key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                            certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            site = st.Site(PROGRAM, "sqlite:" + os.path.join(folder, "site.db"), st.make_secret(), root=ROOT,
                           extra=["--tls-cert", certificate, "--tls-key", key])
            try:
                self.assertIn("listening on https://", site.lines[0])
                context = ssl.create_default_context(cafile=certificate)
                with socket.create_connection(("127.0.0.1", site.port)) as raw:
                    with context.wrap_socket(raw, server_hostname="127.0.0.1") as connection:
                        connection.sendall(b"GET /quellor/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                        answer = b""
                        while chunk := connection.recv(4096):
                            answer += chunk
                self.assertTrue(answer.startswith(b"HTTP/1.1 200"), answer[:40])
            finally:
                site.stop()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
