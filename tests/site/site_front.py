#!/usr/bin/env python3
"""A front for quellor-site in the end-to-end tests, standing where a
site's proxy stands: it forwards every request to quellor-site and relays
the answer, and, for the tests, takes the reference server's options:
--record FILE appends the target of every submission request, --hold-until
FILE keeps a submission's answer until FILE exists, --withhold-success N
answers the first N redirects with a plain page instead (the submission is
stored: a lost acknowledgement, which the tool's retry must mend).
The first line on standard output is the site root; quellor-site's port is
read from --backend-file once it is there."""

import argparse
import http.client
import http.server
import os
import sys
import threading
import time

WITHHELD_PAGE = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quellor</title></head>"
                 "<body><p>Stored; this front does not send you on.</p></body></html>\n").encode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=0)
    parser.add_argument("--record")
    parser.add_argument("--hold-until")
    parser.add_argument("--withhold-success", type=int, default=0)
    parser.add_argument("--backend-file", required=True)
    options = parser.parse_args()
    lock = threading.Lock()
    withheld = [options.withhold_success]

    def backend_port():
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                with open(options.backend_file) as port:
                    text = port.read().strip()
                if text:
                    return int(text)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise RuntimeError("quellor-site did not start")

    class Front(http.server.BaseHTTPRequestHandler):
        timeout = 30

        def do_GET(self):
            submission = self.path.startswith("/pztest/?") or self.path == "/pztest/"
            if submission and options.record:
                with lock, open(options.record, "a", encoding="latin-1") as out:
                    out.write(self.path + "\n")
            connection = http.client.HTTPConnection("127.0.0.1", backend_port(), timeout=30)
            connection.request("GET", self.path, headers={"X-Forwarded-For": self.client_address[0]})
            answer = connection.getresponse()
            body = answer.read()
            headers = [(name, value) for name, value in answer.getheaders()
                       if name.lower() in ("location", "content-type", "cache-control", "retry-after")]
            connection.close()
            if submission:
                deadline = time.monotonic() + 60
                while options.hold_until and not os.path.exists(options.hold_until) and time.monotonic() < deadline:
                    time.sleep(0.05)
            status = answer.status
            if status == 302:
                with lock:
                    if withheld[0] > 0:
                        withheld[0] -= 1
                        status, body, headers = 200, WITHHELD_PAGE, [("Content-Type", "text/html; charset=utf-8")]
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Front)
    server.daemon_threads = True
    if options.lifetime > 0:
        timer = threading.Timer(options.lifetime, lambda: threading.Thread(target=server.shutdown).start())
        timer.daemon = True
        timer.start()
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
