#!/usr/bin/env python3
"""A small threaded HTTP server on loopback for the end-to-end import benchmark.

Answers every GET with the same page (a thread per connection, HTTP/1.0, the
page's length announced, the connection closed after it), so that a fetch
costs about what the network stack and the client make it cost.
Usage: bench-threaded-server.py PORT PAGE_FILE CONTENT_TYPE
"""
import http.server
import sys


def main():
    port, page_file, content_type = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(page_file, "rb") as f:
        page = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        request_queue_size = 128

    server = Server(("127.0.0.1", port), Handler)
    print("listening on 127.0.0.1:%d" % port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
