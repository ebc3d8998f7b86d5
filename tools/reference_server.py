#!/usr/bin/env python3
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
"""A small server for Dravemo's two web services, for tests and for people who host their own.

  GET  /api.init.php   the announcement: answers the text of --announce (re-read at every
                       request, so it can be changed while the server runs); a request with
                       "User-Command: hold" is the user's "do not remind me" and gets {}.
                       Any other path ending in /api.init.php answers the same, so that
                       --announce-redirect can point at this server itself.
  POST /image          the image upload: stores the PNG of the multipart body in --images and
                       answers {"status":"success","url":"<public url>/images/<name>"}.
  GET  /images/<name>  serves a stored image.

Every request is appended to --record as one JSON line (method, path, version, headers in the
order received, body length, stored file). Listening on 127.0.0.1 by default; --cert and --key
make it HTTPS. --port 0 takes a free port; --port-file receives the port once it listens.
The --announce-mode and --upload-mode switches make it misbehave on purpose, for tests.
"""
import argparse
import http.server
import json
import os
import re
import secrets
import ssl
import sys
import threading
import time

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
MAX_BODY = 64 << 20


def parse_arguments():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--port-file", help="file that receives the port number once listening")
    p.add_argument("--cert", help="certificate chain (PEM) for HTTPS")
    p.add_argument("--key", help="private key (PEM) for HTTPS")
    p.add_argument("--announce", help='file whose text is the announcement answer (default: {"update":""})')
    p.add_argument("--announce-mode", default="answer", choices=["answer", "drop", "silent"],
                   help="drop: record the request, then close without an answer; "
                   "silent: record it and never answer")
    p.add_argument("--announce-redirect", metavar="URL",
                   help="answer /api.init.php with a redirection (302) to URL")
    p.add_argument("--images", default=".", help="folder for uploaded images")
    p.add_argument("--public-url", help="address of this server as browsers reach it "
                   "(default: the scheme, host and port it listens on)")
    p.add_argument("--upload-mode", default="success",
                   choices=["success", "fail", "garbage", "cut", "silent", "500", "trickle"],
                   help="fail: status other than success; garbage: bytes that are no answer; "
                   "cut: closes in the middle of the answer; silent: never answers; 500: error; "
                   "trickle: answers a byte every 0.4 s, never finishing")
    p.add_argument("--record", help="file that receives one JSON line per request")
    p.add_argument("--exit-with-parent", action="store_true",
                   help="end when the program that started the server ends (Linux)")
    return p.parse_args()


def exit_with_parent():
    """Asks the kernel for SIGTERM when the parent ends, so a crashed test leaves no server."""
    import ctypes
    import signal
    parent = os.getppid()
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    if os.getppid() != parent:  # the parent ended before the request took effect
        sys.exit(0)


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "DravemoReference/1"
    args = None
    public_url = ""
    record_lock = threading.Lock()

    def log_message(self, fmt, *values):
        pass  # the record file is the log

    def record(self, body_length=0, stored=None):
        if not self.args.record:
            return
        line = json.dumps({"method": self.command, "path": self.path,
                           "version": self.request_version,
                           "headers": [[k, v] for k, v in self.headers.items()],
                           "body_length": body_length, "stored": stored})
        with self.record_lock, open(self.args.record, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def answer(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/api.init.php" and self.args.announce_redirect:
            self.record()
            self.send_response(302)
            self.send_header("Location", self.args.announce_redirect)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.endswith("/api.init.php"):
            self.record()
            if self.args.announce_mode != "answer":
                if self.args.announce_mode == "silent":
                    self.wait_for_hang_up()
                self.close_connection = True
                return
            if self.headers.get("User-Command", "") == "hold":
                self.answer(200, b"{}")
                return
            text = '{"update":""}'
            if self.args.announce:
                try:
                    with open(self.args.announce, encoding="utf-8") as f:
                        text = f.read()
                except OSError:
                    pass
            self.answer(200, text.encode("utf-8"))
            return
        match = re.fullmatch(r"/images/([0-9a-f]{32}\.png)", path)
        if match:
            self.record()
            try:
                with open(os.path.join(self.args.images, match.group(1)), "rb") as f:
                    self.answer(200, f.read(), "image/png")
            except OSError:
                self.answer(404, b"not found\n", "text/plain")
            return
        self.record()
        self.answer(404, b"not found\n", "text/plain")

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length", "-1"))
        except ValueError:
            length = -1
        if self.path != "/image" or length < 0 or length > MAX_BODY:
            self.record()
            self.answer(400 if self.path == "/image" else 404, b'{"status":"error"}')
            return
        body = self.rfile.read(length)
        mode = self.args.upload_mode
        if mode == "silent":
            self.record(len(body))
            self.wait_for_hang_up()
            self.close_connection = True
            return
        if mode == "500":
            self.record(len(body))
            self.answer(500, b'{"status":"success","url":"http:\\/\\/never.example\\/"}')
            return
        if mode == "trickle":
            # Just fast enough never to count as stalled, far too slow ever to finish.
            self.record(len(body))
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.4)
            except OSError:
                pass  # the client hung up
            self.close_connection = True
            return
        if mode == "garbage":
            self.record(len(body))
            self.send_response(200)
            self.end_headers()
            self.wfile.write(secrets.token_bytes(300))
            self.close_connection = True
            return
        if mode == "cut":
            self.record(len(body))
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "200")
            self.end_headers()
            self.wfile.write(b'{"status":"success","url":"http:')
            self.wfile.flush()
            self.close_connection = True
            return
        png = self.image_of(body)
        if png is None:
            self.record(len(body))
            self.answer(400, b'{"status":"error","message":"no PNG image in the request"}')
            return
        name = secrets.token_hex(16) + ".png"
        with open(os.path.join(self.args.images, name), "wb") as f:
            f.write(png)
        self.record(len(body), name)
        if mode == "fail":
            self.answer(200, b'{"status":"error","message":"storage is full"}')
            return
        url = self.public_url + "/images/" + name
        # Slashes escaped, as common JSON writers emit them.
        text = '{"status":"success","url":"%s"}' % url.replace("/", "\\/")
        self.answer(200, text.encode("utf-8"))

    def wait_for_hang_up(self):
        try:
            while self.rfile.read(1):  # until the client gives up
                pass
        except OSError:
            pass

    def image_of(self, body):
        """The bytes of the multipart part named "file", when they are a PNG image."""
        match = re.search(r'boundary=("?)([^";]+)\1', self.headers.get("Content-Type", ""))
        if not match:
            return None
        delimiter = b"--" + match.group(2).encode("latin-1")
        for part in body.split(delimiter)[1:]:
            if part.startswith(b"--"):
                break
            head, _, data = part.partition(b"\r\n\r\n")
            if b'name="file"' not in head:
                continue
            if data.endswith(b"\r\n"):
                data = data[:-2]
            return data if data.startswith(PNG_SIGNATURE) else None
        return None


def main():
    args = parse_arguments()
    if args.exit_with_parent:
        exit_with_parent()
    Handler.args = args
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    scheme = "http"
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake happens in the request's own thread, so a stalled client blocks nobody.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
        scheme = "https"
    port = server.server_address[1]
    Handler.public_url = (args.public_url or "%s://%s:%d" % (scheme, args.host, port)).rstrip("/")
    os.makedirs(args.images, exist_ok=True)
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write("%d\n" % port)
        os.replace(temporary, args.port_file)
    print("listening on %s://%s:%d" % (scheme, args.host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
