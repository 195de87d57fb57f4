#!/usr/bin/env python3
"""Hostile requests against tools/reference_server.py: each gets an answer."""

import os
import socket
import subprocess
import sys
import unittest
import urllib.parse

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE_DIR, "tools", "reference_server.py")
SECRET = "TestSecret0123456789abcdefghijkl"

sys.path.insert(0, os.path.dirname(SCRIPT))
import reference_server  # noqa: E402  (found through the path just set)


def query(data):
    return "PhoneNumber=13800138000&Email=a%40b.cn&data=" + urllib.parse.quote(data) + "&md=1"


class VerifyTest(unittest.TestCase):
    def test_deep_nesting_is_malformed_not_a_crash(self):
        for data in ["[" * 5000, '{"checksum":"' + "0" * 32 + '","data":"' + "[" * 5000 + '"}']:
            with self.assertRaises(reference_server.Rejection) as caught:
                reference_server.verify(query(data), SECRET.encode())
            self.assertIn(caught.exception.status, (400, 403))


class VerboseServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        environment = dict(os.environ, QUELLOR_SIGNING_SECRET=SECRET)
        cls.server = subprocess.Popen(
            [sys.executable, SCRIPT, "--port", "0", "--verbose", "--lifetime", "60",
             "--stop-on-stdin-eof"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
        root = cls.server.stdout.readline().decode().strip()
        cls.port = int(root.rsplit(":", 1)[1].rstrip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.server.stdin.close()
        try:
            cls.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            cls.server.kill()
            cls.server.wait()
        cls.server.stdout.close()
        cls.server.stderr.close()

    def status_of(self, request):
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as connection:
            connection.sendall(request)
            connection.shutdown(socket.SHUT_WR)
            answer = b""
            while True:
                chunk = connection.recv(65536)
                if not chunk:
                    break
                answer += chunk
        return answer.split(b"\r\n", 1)[0]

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


if __name__ == "__main__":
    unittest.main()
