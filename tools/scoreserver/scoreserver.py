#!/usr/bin/env python3
"""Loopback score server for the high-score library's tests.

Listens on 127.0.0.1 only, on a free port that it prints as the first line of its output.
The tests script it through a control folder:

  requests.log  every request target (path and query) is appended as one line before the
                reply is sent, so a client that has its reply finds its request logged;
  reply         the body of the next replies;
  agents.log    the User-Agent header of every request, one a line;
  mode          how the reply is sent (default "reply"):
                  reply     whole, with its length;
                  truncate  half of it, then the connection is closed although its length
                            promised more;
                  endless   data without end, until the client goes away;
                  stall     the headers and then one byte every 20 ms, until the client
                            goes away.

It stops on SIGTERM, when the control folder disappears or when the test that started it
has gone.
"""

import argparse
import http.server
import os
import sys
import threading
import time

ENDLESS_CHUNK = b"<hiscore>" * 4096
GIVE_UP_SECONDS = 60


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        control = self.server.control
        with self.server.log_lock:
            with open(os.path.join(control, "requests.log"), "a", encoding="latin-1") as log:
                log.write(self.path + "\n")
            with open(os.path.join(control, "agents.log"), "a", encoding="latin-1") as log:
                log.write(self.headers.get("User-Agent", "") + "\n")
        body = read_control(control, "reply", b"")
        mode = read_control(control, "mode", b"reply").decode().strip() or "reply"
        try:
            getattr(self, "send_" + mode)(body)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def send_head(self, length):
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()

    def send_reply(self, body):
        self.send_head(len(body))
        self.wfile.write(body)

    def send_truncate(self, body):
        self.send_head(len(body))
        self.wfile.write(body[: len(body) // 2])
        self.wfile.flush()

    def send_endless(self, _body):
        self.send_head(None)
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while time.monotonic() < deadline:
            self.wfile.write(ENDLESS_CHUNK)

    def send_stall(self, body):
        self.send_head(len(body) + 1000000)
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while time.monotonic() < deadline:
            self.wfile.write(b" ")
            self.wfile.flush()
            time.sleep(0.02)

    def log_message(self, *_args):
        pass


def read_control(control, name, default):
    try:
        with open(os.path.join(control, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def watch_owner(server, owner):
    while os.path.isdir(server.control) and os.getppid() == owner:
        time.sleep(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("control", help="the control folder")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.control = args.control
    server.log_lock = threading.Lock()
    threading.Thread(target=watch_owner, args=(server, os.getppid()), daemon=True).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
