#!/ usr / bin / env python3
"""A CardDAV server that misbehaves on purpose, for the sync tests.

In front of a real server (--upstream http://127.0.0.1:PORT) it passes every request on and
changes only what its options name; without one it is a hostile server of its own. It listens on
127.0.0.1 on a free port and prints "ready PORT" once it does.
"""
import argparse
import http.client
import os
import re
import http.server
import socketserver
import sys
import time

opts = None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def hostile(self):
        if opts.huge:
#An answer that never ends in practice : its size is said up front.
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", str(opts.huge))
            self.end_headers()
            chunk = b"<x>" + b"a" * 65530 + b"</x>"
            sent = 0
            try:
                while sent < opts.huge:
                    self.wfile.write(chunk)
                    sent += len(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if opts.drip:
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(100000):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        self.answer(404)

    def handle_any(self):
        body = self.body()
        if opts.log_file:
            with open(opts.log_file, "a") as log:
                log.write("%s %s agent=%s auth=%s\n" % (self.command, self.path, self.headers.get("User-Agent", ""),
                                                       "yes" if self.headers.get("Authorization") else "no"))
        if not opts.upstream:
            self.hostile()
            return
        if opts.well_known and self.path.rstrip("/") == "/.well-known/carddav":
            self.answer(301, headers=[("Location", opts.well_known)])
            return
        if opts.refuse_sync_collection and self.command == "REPORT" and b"sync-collection" in body:
            self.answer(403, b"no")
            return
        if opts.fail_discovery and self.command == "PROPFIND" and "/book/" not in self.path:
            self.answer(opts.fail_discovery, b"failed")
            return
        if opts.hide_root and self.command == "PROPFIND" and self.path == "/":
            self.answer(404)
            return
        broken = broken_card()
        if broken and broken.encode() in body + self.path.encode() and self.command in ("REPORT", "GET"):
            self.answer(500, b"broken")
            return
        up = http.client.HTTPConnection(opts.upstream_host, opts.upstream_port, timeout=60)
        headers = {
k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection", "accept-encoding")}
        up.request(self.command, self.path, body=body, headers=headers)
        reply = up.getresponse()
        data = reply.read()
        out = []
        for name, value in reply.getheaders():
            if name.lower() in ("content-length", "connection", "transfer-encoding"):
                continue
            if opts.strip_put_etag and self.command == "PUT" and name.lower() == "etag":
                continue
            out.append((name, value))
        garbled = file_text(opts.garble_card_file)
        if garbled and reply.status == 207:
            # The card's own text in a multiget answer becomes something that is no vCard.
            pattern = re.escape(garbled.encode()) + rb"(</(?:\w+:)?href>.*?<(?:\w+:)?address-data[^>]*>).*?(</)"
            data = re.sub(pattern, lambda m: garbled.encode() + m.group(1) + b"this is no vCard" + m.group(2), data,
                          flags=re.S)
        if opts.outside and reply.status == 207:
            data = re.sub(rb"</(\w+:)?multistatus>", outside_responses, data)
        if self.command == "PUT" and file_text(opts.lose_put_answer_file):
            # Stored there, but the answer is lost on the way back.
            self.answer(500, b"lost")
            return
        self.answer(reply.status, data, out)

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCOL = do_OPTIONS = do_HEAD = handle_any


def file_text(path):
    """What the file at path holds, stripped; None when there is no such file."""
    if not path or not os.path.exists(path):
        return None
    with open(path) as f:
        return f.read().strip() or None


def broken_card():
    """The card name that fails while the file named by --break-card-file holds it."""
    return file_text(opts.break_card_file)


def outside_responses(m):
    """Members that lie outside the address book: another collection and another host."""
    p = (m.group(1) or b"").decode()
    out = ""
    for href in ("/alice/other/evil.vcf", "http://evil.example/x.vcf"):
        out += ("<{p}response><{p}href>{h}</{p}href><{p}propstat><{p}prop><{p}getetag>\"e1\"</{p}getetag>"
                "</{p}prop><{p}status>HTTP/1.1 200 OK</{p}status></{p}propstat></{p}response>").format(p=p, h=href)
    return out.encode() + m.group(0)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global opts
    p = argparse.ArgumentParser()
    p.add_argument("--upstream")
    p.add_argument("--refuse-sync-collection", action="store_true")
    p.add_argument("--strip-put-etag", action="store_true")
    p.add_argument("--break-card-file")
    p.add_argument("--garble-card-file")
    p.add_argument("--log-file")
    p.add_argument("--lose-put-answer-file")
    p.add_argument("--hide-root", action="store_true")
    p.add_argument("--fail-discovery", type=int, default=0)
    p.add_argument("--outside", action="store_true")
    p.add_argument("--well-known")
    p.add_argument("--huge", type=int, default=0)
    p.add_argument("--drip", action="store_true")
    opts = p.parse_args()
    if opts.upstream:
        hostport = opts.upstream.split("//", 1)[1].strip("/")
        opts.upstream_host, port = hostport.split(":")
        opts.upstream_port = int(port)
    server = Server(("127.0.0.1", 0), Handler)
    print("ready %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
