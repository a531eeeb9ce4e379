#!/usr/bin/python3
"""Runs a test program with real SMTP servers on 127.0.0.1 and stops them
afterwards. Nothing is relayed: every message a server accepts is written to
a folder, already taken apart, for the test to compare.

The program gets the servers through the environment:
TRIVENCA_TEST_SMTP (host:port; STARTTLS and login required),
TRIVENCA_TEST_SMTP_PLAIN (host:port of a server that offers no STARTTLS),
TRIVENCA_TEST_SMTP_CA (the certificate of the throwaway authority that
signed the servers' certificate, for 127.0.0.1 only),
TRIVENCA_TEST_SMTP_NETRC (a netrc file with the right password),
TRIVENCA_TEST_SMTP_BAD_NETRC (the same account with a wrong password),
TRIVENCA_TEST_SMTP_ACCOUNT (the account),
TRIVENCA_TEST_SMTP_BOX (the folder of received messages: for message N,
N.envelope holds the sender then one recipient a line, N.subject and N.body
the decoded subject and body in UTF-8 (body lines ended by LF),
N.headers the From, To and Date
headers as the receiver reads them and N.problems what it found wrong).
"""
import email
import email.policy
import email.utils
import logging
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

ACCOUNT = "quiniela@trivenca.test"
PASSWORD = "Clave-De.Prueba#15"
REFUSED_DOMAIN = "rechazado.test"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificates(folder):
    """A throwaway authority and a server certificate it signs for 127.0.0.1."""
    ca_key = os.path.join(folder, "ca.key")
    ca_crt = os.path.join(folder, "ca.crt")
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    crt = os.path.join(folder, "server.crt")
    ext = os.path.join(folder, "server.ext")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "check": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Trivenca test authority", "-keyout", ca_key, "-out", ca_crt],
                   **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", csr], **quiet)
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_crt, "-CAkey", ca_key,
                    "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", crt], **quiet)
    return ca_crt, crt, key


class Mailbox:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@" + REFUSED_DOMAIN):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(self.folder, str(n))
        problems = []
        if not session.authenticated:
            problems.append("not logged in")
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        problems += [repr(d) for d in msg.defects]
        headers = []
        for name in ("From", "To", "Date"):
            values = msg.get_all(name) or []
            if len(values) != 1:
                problems.append(f"{len(values)} {name} headers")
            for v in values:
                problems += [repr(d) for d in v.defects]
                headers.append(f"{name}: {v}")
        try:
            email.utils.parsedate_to_datetime(str(msg["Date"]))
        except (TypeError, ValueError):
            problems.append("bad date")
        if msg.get_content_type() != "text/plain" or msg.get_content_charset() != "utf-8":
            problems.append("not text/plain; charset=utf-8")
        for line in envelope.original_content.split(b"\r\n"):
            if len(line) > 998:
                problems.append("line longer than 998")
        with open(base + ".envelope", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        with open(base + ".subject", "wb") as f:
            f.write(str(msg["Subject"]).encode("utf-8"))
        with open(base + ".body", "wb") as f:
            f.write(msg.get_content().replace("\r\n", "\n").encode("utf-8"))
        with open(base + ".headers", "w") as f:
            f.write("\n".join(headers) + "\n")
        with open(base + ".problems", "w") as f:
            f.write("\n".join(problems))
        return "250 Message accepted"


def check_login(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == ACCOUNT.encode() and auth_data.password == PASSWORD.encode()
    # Not handled here: the server answers the failure itself (535).
    return AuthResult(success=ok, handled=False)


def main():
    # A refused handshake is a case under test, not news.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    root = tempfile.mkdtemp(prefix="trivenca_mail_")
    ca_crt, crt, key = make_certificates(root)
    box = os.path.join(root, "box")
    os.makedirs(box)
    netrc = os.path.join(root, "netrc")
    with open(netrc, "w") as f:
        f.write(f"machine 127.0.0.1 login {ACCOUNT} password {PASSWORD}\n")
    bad_netrc = os.path.join(root, "netrc-wrong")
    with open(bad_netrc, "w") as f:
        f.write(f"machine 127.0.0.1 login {ACCOUNT} password Otra-Clave\n")
    for f in (netrc, bad_netrc):
        os.chmod(f, 0o600)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(crt, key)
    mailbox = Mailbox(box)
    secure = Controller(mailbox, hostname="127.0.0.1", port=free_port(), tls_context=context,
                        require_starttls=True, authenticator=check_login, auth_required=True,
                        auth_require_tls=True)
    plain = Controller(mailbox, hostname="127.0.0.1", port=free_port(),
                       authenticator=check_login, auth_require_tls=False)
    secure.start()
    plain.start()

    env = dict(os.environ)
    env["TRIVENCA_TEST_SMTP"] = f"127.0.0.1:{secure.port}"
    env["TRIVENCA_TEST_SMTP_PLAIN"] = f"127.0.0.1:{plain.port}"
    env["TRIVENCA_TEST_SMTP_CA"] = ca_crt
    env["TRIVENCA_TEST_SMTP_NETRC"] = netrc
    env["TRIVENCA_TEST_SMTP_BAD_NETRC"] = bad_netrc
    env["TRIVENCA_TEST_SMTP_ACCOUNT"] = ACCOUNT
    env["TRIVENCA_TEST_SMTP_BOX"] = box
    try:
        code = subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        secure.stop()
        plain.stop()
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(code)


if __name__ == "__main__":
    main()
