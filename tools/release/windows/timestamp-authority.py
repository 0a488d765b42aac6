#!/usr/bin/env python3
"""An RFC 3161 timestamp authority on loopback for the Windows proof: each
request POSTed to it (application/timestamp-query, as osslsigncode -ts sends
it) is answered by `openssl ts -reply` with the proof's throwaway authority,
whose files are in FOLDER (tsa.cnf, tsa.key, tsa.pem, chain.pem). Listens on
127.0.0.1 alone, on a port the system picks, and writes its address to
FOLDER/url once it listens.
  timestamp-authority.py FOLDER
"""
import http.server
import os
import subprocess
import sys
import tempfile
from pathlib import Path

# A timestamp request is a digest and a few fields: anything longer is not
# one. Requests are answered one at a time, as openssl ts keeps its serial
# number in a file.
LONGEST_QUERY = 4096


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if not 0 < length <= LONGEST_QUERY:
            self.send_error(413)
            return
        with tempfile.TemporaryDirectory(dir=folder) as work:
            query, answer = Path(work, "query.tsq"), Path(work, "reply.tsr")
            query.write_bytes(self.rfile.read(length))
            answered = subprocess.run(
                ["openssl", "ts", "-reply", "-config", folder / "tsa.cnf", "-queryfile", query,
                 "-inkey", folder / "tsa.key", "-signer", folder / "tsa.pem",
                 "-chain", folder / "chain.pem", "-out", answer],
                capture_output=True)
            if answered.returncode != 0:
                sys.stderr.write(answered.stderr.decode(errors="replace"))
                self.send_error(400)
                return
            reply = answer.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        sys.stderr.write("timestamp-authority: " + format % args + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: timestamp-authority.py FOLDER")
    folder = Path(sys.argv[1])
    server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
    (folder / "url.new").write_text(f"http://127.0.0.1:{server.server_address[1]}/\n")
    os.replace(folder / "url.new", folder / "url")
    server.serve_forever()
