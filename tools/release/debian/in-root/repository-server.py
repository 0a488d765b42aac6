#!/usr/bin/env python3
# Run by tools/release/debian/in-root/upgrade-proof.sh in the proof's root:
# the vendor's web server, /srv/www over TLS on loopback port 443, until it is
# ended. While the file /srv/www/replace names a folder, the first suite's
# InRelease it serves is followed, before anything else is answered, by that
# folder copied over the one served, as a mirror is replaced by the next
# release while an update runs; then the file goes.
#   python3 repository-server.py CERTIFICATE KEY
import functools
import http.server
import os
import ssl
import subprocess
import sys

SERVED = "/srv/www"
REPLACE = os.path.join(SERVED, "replace")


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        super().do_GET()
        if self.path.endswith("/InRelease") and os.path.exists(REPLACE):
            with open(REPLACE, encoding="utf-8") as named:
                replacement = named.read().strip()
            os.remove(REPLACE)
            served = os.path.realpath(os.path.join(SERVED, "apt"))
            # Copied over, nothing deleted, as the docs tell a vendor.
            subprocess.run(["cp", "-a", "--", replacement + "/.", served + "/"], check=True)
            sys.stderr.write(f"replaced {served} by {replacement} after serving {self.path}\n")


class Server(http.server.HTTPServer):
    def shutdown_request(self, request):
        # TLS's close_notify first, without waiting for the client's: apt's
        # OpenSSL (Debian 13) takes a connection closed without it for a
        # truncated answer.
        request.setblocking(False)
        try:
            request.unwrap()
        except (ssl.SSLError, OSError):
            pass
        super().shutdown_request(request)


if __name__ == "__main__":
    server = Server(("127.0.0.1", 443), functools.partial(Handler, directory=SERVED))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("serving https on 127.0.0.1 port 443", flush=True)
    server.serve_forever()
