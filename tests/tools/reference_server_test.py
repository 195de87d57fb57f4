#!/usr/bin/env python3
"""Hostile requests against tools/reference_server.py: each gets an answer."""

import hashlib
import json
import os
import socket
import tempfile
import subprocess
import sys
import unittest
import urllib.parse

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE_DIR, "tools", "reference_server.py")
SECRET = "TestSecret0123456789abcdefghijkl"

sys.path.insert(0, os.path.dirname(SCRIPT))
import reference_server  # noqa: E402  (found through the path just set)


def query(data, email="a@b.cn"):
    return ("PhoneNumber=13800138000&Email=" + urllib.parse.quote(email) + "&data=" + urllib.parse.quote(data)
            + "&md=1")


def valid_query(email="a@b.cn"):
    report = json.dumps({"PlayerInfo": {"Email": email, "PhoneNumber": "13800138000"}},
                        separators=(",", ":"), sort_keys=True) + "\n"
    checksum = hashlib.md5((report + SECRET).encode()).hexdigest()
    return query(json.dumps({"checksum": checksum, "data": report}, separators=(",", ":")), email)


def start_server(*options):
    environment = dict(os.environ, QUELLOR_SIGNING_SECRET=SECRET)
    server = subprocess.Popen(
        [sys.executable, SCRIPT, "--port", "0", "--lifetime", "60", "--stop-on-stdin-eof", *options],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
    root = server.stdout.readline().decode().strip()
    return server, int(root.rsplit(":", 1)[1].rstrip("/"))


def stop_server(server):
    server.stdin.close()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
    server.stdout.close()
    server.stderr.close()


def answer_to(port, request):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(request)
        connection.shutdown(socket.SHUT_WR)
        answer = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            answer += chunk
    return answer


class VerifyTest(unittest.TestCase):
    def test_deep_nesting_is_malformed_not_a_crash(self):
        for data in ["[" * 5000, '{"checksum":"' + "0" * 32 + '","data":"' + "[" * 5000 + '"}']:
            with self.assertRaises(reference_server.Rejection) as caught:
                reference_server.verify(query(data), SECRET.encode())
            self.assertIn(caught.exception.status, (400, 403))


class EmailRuleTest(unittest.TestCase):
    """Addresses of the earlier rule and those with a hyphen inside a domain label are both taken."""

    def test_both_rules_addresses_are_accepted_and_misplaced_hyphens_are_not(self):
        rows = [("a@b.cn", True), ("li.lei_01@mail.example.cn", True), ("a@b.c.d", True),
                ("li.ming@my-mail.com", True), ("a@b.c-d", True), ("x@xn--fiqs8s.cn", True),
                ("a@-b.cn", False), ("a@b-.cn", False), ("a@b_c.de", False), ("a-@b.cd", False),
                ("a@b.c-", False)]
        for email, accepted in rows:
            with self.subTest(email=email):
                if accepted:
                    reference_server.verify(valid_query(email), SECRET.encode())
                else:
                    with self.assertRaises(reference_server.Rejection) as caught:
                        reference_server.verify(valid_query(email), SECRET.encode())
                    self.assertIn("e-mail rule", str(caught.exception))


class VerboseServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server, cls.port = start_server("--verbose")

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.server)

    def status_of(self, request):
        return answer_to(self.port, request).split(b"\r\n", 1)[0]

    def test_every_request_line_gets_an_answer(self):
        rows = [
            (b"GET /" + b"a" * 70000 + b" HTTP/1.1\r\n\r\n", b" 414 "),
            (b"GARBAGE\r\n\r\n", b" 400 "),
            (b"GET / HTTP/9.9\r\n\r\n", b" 505 "),
            (b"GET /pztest/?" + query("[" * 5000).encode() + b" HTTP/1.0\r\n\r\n", b" 400 "),
            (b"GET / HTTP/1.0\r\n\r\n", b" 200 "),
        ]
        for request, status in rows:
            with self.subTest(request=request[:40]):
                self.assertIn(status, self.status_of(request))


class WithheldSuccessTest(unittest.TestCase):
    """--withhold-success and --record, which the end-to-end tests rely on."""

    def test_the_first_accepted_requests_get_no_redirect_and_every_request_is_recorded(self):
        with tempfile.TemporaryDirectory() as scratch:
            record = os.path.join(scratch, "requests")
            server, port = start_server("--withhold-success", "2", "--record", record)
            try:
                target = "/pztest/?" + valid_query()
                request = ("GET " + target + " HTTP/1.0\r\n\r\n").encode()
                answers = [answer_to(port, request) for _ in range(3)]
                rejected = answer_to(port, b"GET /pztest/?PhoneNumber=1 HTTP/1.0\r\n\r\n")
                answer_to(port, b"GET /pztest/success.html HTTP/1.0\r\n\r\n")
            finally:
                stop_server(server)
            for withheld in answers[:2]:
                self.assertIn(b" 200 ", withheld.split(b"\r\n", 1)[0])
                self.assertNotIn(b"Location:", withheld)
            self.assertIn(b" 302 ", answers[2].split(b"\r\n", 1)[0])
            self.assertIn(b" 400 ", rejected.split(b"\r\n", 1)[0])
            with open(record, encoding="latin-1") as lines:
                self.assertEqual(lines.read().splitlines(), [target] * 3 + ["/pztest/?PhoneNumber=1"])


if __name__ == "__main__":
    unittest.main()
