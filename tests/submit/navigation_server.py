#!/usr/bin/env python3
"""A small loopback web server that sends a browser on in every way a site
might, and fails in every way a site might, for the embedded browser's tests.

Each behaviour has its own site root, http(s)://127.0.0.1:PORT/<behaviour>/,
so the request always lies at <root>pztest/?... and the success page at
<root>pztest/success.html, as for the real site:

  redirect     302 from the request to the success page
  meta         a page whose meta refresh goes to the success page
  script       a page whose script sets location.href to the success page
  frame        a page with the success page in an iframe
  popup        a page whose script opens the success page in a new window
  dialogs      a page that asks for every dialog a page can ask for (alert,
               confirm, prompt, print, HTTP authentication of a frame), then,
               once the frame has loaded, goes on to the success page by
               script
  status500    500 with an error page
  endless      a page whose body never ends
  loop         redirects back and forth between two request URLs, for ever
  file         302 to a file: URL of the success page's name
  case         302 to <root>pztest/Success.html
  query        302 to <root>pztest/success.html?again=1
  fragment     302 to <root>pztest/success.html#top
  host         302 to the success page under "localhost" instead of 127.0.0.1
  download     the request answered as an attachment
  stuck        a page whose script never returns
  alerts       a page whose script asks for alerts without end
  late         the success redirect, two seconds after the request
  chain        three redirects to the success page: a relative Location,
               an absolute one with a fragment, an absolute path (301, 307,
               303)
  upper        302 to the success page with the scheme in capitals
               (HTTP://127.0.0.1:PORT/...)
  hostcase     302 to the success page under "LocalHost"
  port         302 to the success page with http's default port, :80
  dots         302 to <root>pztest/a/../success.html
  control      302 to <root>pztest/success.html?x= with control bytes, a
               space and a tab in the Location header
  refresh      a page whose Refresh header goes to the success page
  delayed      a page whose meta refresh goes to the success page after a
               second

The first line on standard output is "http(s)://127.0.0.1:PORT/"; then one
JSON line per request received: the request line and the header fields in
the order and spelling they arrived in. --tls CERT KEY serves HTTPS.
"""

import argparse
import http.server
import json
import ssl
import sys
import threading

STOP = threading.Event()

SUCCESS_PAGE = b"<!DOCTYPE html><html><head><title>ok</title></head><body>ok</body></html>"


def page(body):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + body + "</html>").encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in two writes; without this the second waits
    # for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def report(self):
        fields = [[name, value] for name, value in self.headers.items()]
        line = json.dumps({"request": self.requestline, "headers": fields})
        with self.server.output_lock:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()

    def send(self, status, body=b"", content_type="text/html; charset=utf-8", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send(302, page("<body>moved</body>"), extra=[("Location", location)])

    def do_GET(self):
        self.report()
        parts = self.path.split("/", 2)
        behaviour = parts[1] if len(parts) > 2 else ""
        rest = "/" + (parts[2] if len(parts) > 2 else "")
        host = self.server.host_root
        root = host + behaviour + "/"
        success = root + "pztest/success.html"
        if rest.startswith("/pztest/success.html") or rest.lower().startswith("/pztest/success.html"):
            self.send(200, SUCCESS_PAGE)
        elif behaviour == "chain" and rest.startswith("/pztest/hop/1?"):
            self.send(307, page("<body>moved</body>"), extra=[("Location", root + "pztest/hop/2#part")])
        elif behaviour == "chain" and rest == "/pztest/hop/2":
            self.send(303, page("<body>moved</body>"), extra=[("Location", "/chain/pztest/success.html")])
        elif rest == "/pztest/secret.html":
            self.send(401, page("<body>who?</body>"), extra=[("WWW-Authenticate", 'Basic realm="quellor"')])
        elif not rest.startswith("/pztest/?"):
            self.send(404, page("<body>not here</body>"))
        elif behaviour == "redirect":
            self.redirect(success)
        elif behaviour == "meta":
            self.send(200, page('<meta http-equiv="refresh" content="0;url=success.html"><body>wait</body>'))
        elif behaviour == "script":
            self.send(200, page('<body><script>location.href = "success.html";</script></body>'))
        elif behaviour == "frame":
            self.send(200, page('<body><iframe src="success.html"></iframe></body>'))
        elif behaviour == "popup":
            self.send(200, page('<body><script>window.open("success.html");</script></body>'))
        elif behaviour == "dialogs":
            # On once the page has loaded, its frame with it (the frame's
            # authentication refused): the frame's request and the success
            # page's, started together, would reach the server in either order.
            self.send(200, page('<body><script>window.onload = function () { alert("a"); confirm("b");'
                                ' prompt("c"); print(); location.href = "success.html"; };</script>'
                                '<iframe src="secret.html"></iframe></body>'))
        elif behaviour == "chain":
            self.send(301, page("<body>moved</body>"), extra=[("Location", "hop/1?q=%7b%22x%22%7d")])
        elif behaviour == "delayed":
            self.send(200, page('<meta http-equiv="refresh" content="1; URL=\'success.html\'"><body>wait</body>'))
        elif behaviour == "refresh":
            self.send(200, page("<body>wait</body>"), extra=[("Refresh", "0; url=success.html")])
        elif behaviour == "status500":
            self.send(500, page("<body>broken</body>"))
        elif behaviour == "endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"<!DOCTYPE html><html><body>")
            self.wfile.flush()
            STOP.wait()
        elif behaviour == "loop":
            query = self.path.split("?", 1)[1]
            self.redirect(root + "pztest/?" + (query[:-5] if query.endswith("&back") else query + "&back"))
        elif behaviour == "file":
            self.redirect("file:///pztest/success.html")
        elif behaviour == "case":
            self.redirect(root + "pztest/Success.html")
        elif behaviour == "query":
            self.redirect(success + "?again=1")
        elif behaviour == "fragment":
            self.redirect(success + "#top")
        elif behaviour == "upper":
            self.redirect("HTTP" + success[len("http"):])
        elif behaviour == "hostcase":
            self.redirect(success.replace("127.0.0.1", "LocalHost", 1))
        elif behaviour == "port":
            self.redirect("http://127.0.0.1:80/" + behaviour + "/pztest/success.html")
        elif behaviour == "dots":
            self.redirect(root + "pztest/a/../success.html")
        elif behaviour == "control":
            self.redirect(success + "?x=\x01\x7f y\tz")
        elif behaviour == "host":
            self.redirect(success.replace("127.0.0.1", "localhost", 1))
        elif behaviour == "stuck":
            self.send(200, page("<body><script>for (;;) {}</script></body>"))
        elif behaviour == "alerts":
            self.send(200, page('<body><script>for (;;) { alert("again"); }</script></body>'))
        elif behaviour == "late":
            STOP.wait(2)
            self.redirect(success)
        elif behaviour == "download":
            self.send(200, b"PK\x03\x04 not really", "application/octet-stream",
                      [("Content-Disposition", 'attachment; filename="success.html"')])
        else:
            self.send(404, page("<body>no such behaviour</body>"))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Browsers drop connections they no longer need; that is no error.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.output_lock = threading.Lock()
    scheme = "http"
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    server.host_root = "%s://127.0.0.1:%d/" % (scheme, server.server_address[1])
    print(server.host_root, flush=True)
    # Ends when the test closes standard input (or goes away).
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    STOP.set()
    server.shutdown()


if __name__ == "__main__":
    main()
