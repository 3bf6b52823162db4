#!/usr/bin/python3
"""A local https server for the feed checks: serves the files of a folder on
127.0.0.1 with the given certificate, writes each requested path as one line
to a log, and prints its port once it listens.

Usage: feed_server.py FOLDER CERT KEY LOG
"""
import http.server
import ssl
import sys

folder, cert, key, log = sys.argv[1:5]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def do_GET(self):
        with open(log, "a") as out:
            out.write(self.path + "\n")
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
