#!/usr/bin/python3
"""Runs a test program with a real FTP server and a real web server on
127.0.0.1, both serving fixture files, and stops them afterwards.

The program gets the servers through the environment:
TRIVENCA_TEST_FTP (host:port), TRIVENCA_TEST_WEB (host:port),
TRIVENCA_TEST_NETRC (a netrc file with the FTP account) and
TRIVENCA_TEST_CLOSED (host:port where nothing listens).
"""
import functools
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

USER = "quiniela"
PASSWORD = "Clave-De.Prueba"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    root = tempfile.mkdtemp(prefix="trivenca_servers_")
    ftp_root = os.path.join(root, "ftp")
    os.makedirs(os.path.join(ftp_root, "recursos"))
    with open(os.path.join(ftp_root, "recursos", "partidos202412.txt"), "wb") as f:
        f.write("Athletic Club - Real Sociedad\r\nC\xe1diz - Betis\r\n".encode("cp1252"))
    web_root = os.path.join(root, "web")
    os.makedirs(os.path.join(web_root, "partidos"))
    with open(os.path.join(web_root, "partidos", "partidos.php"), "wb") as f:
        f.write(b"")
    with open(os.path.join(web_root, "partidos", "partidos.txt"), "wb") as f:
        f.write(b"Sevilla - Osasuna\r\nGirona - Getafe\r\n")
    netrc = os.path.join(root, "netrc")
    with open(netrc, "w") as f:
        f.write(f"machine 127.0.0.1 login {USER} password {PASSWORD}\n")
    os.chmod(netrc, 0o600)

    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, PASSWORD, ftp_root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = range(60000, 60100)
    ftp_port = free_port()
    ftp = FTPServer(("127.0.0.1", ftp_port), handler)
    threading.Thread(target=ftp.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()

    web_handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=web_root)
    web_handler.log_message = lambda *args: None
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), web_handler)
    threading.Thread(target=web.serve_forever, daemon=True).start()

    env = dict(os.environ)
    env["TRIVENCA_TEST_FTP"] = f"127.0.0.1:{ftp_port}"
    env["TRIVENCA_TEST_WEB"] = f"127.0.0.1:{web.server_address[1]}"
    env["TRIVENCA_TEST_NETRC"] = netrc
    env["TRIVENCA_TEST_CLOSED"] = f"127.0.0.1:{free_port()}"
    try:
        code = subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        web.shutdown()
        ftp.close_all()
    sys.exit(code)


if __name__ == "__main__":
    main()
