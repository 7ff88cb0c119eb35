# A throw-away SMTP server for the mail test: 127.0.0.1 only, a free port printed on
# stdout, STARTTLS required before login, and an end after at most 60 s.
import os
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

mode, cert, key, out, user, password = sys.argv[1:7]


class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(out + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(out + ".tmp", out)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
          and auth_data.password == password.encode())
    return AuthResult(success=ok, handled=False)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()

kwargs = dict(hostname="127.0.0.1", port=port, authenticator=authenticate, auth_required=True)
if mode == "tls":
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    kwargs.update(tls_context=ctx, require_starttls=True, auth_require_tls=True)
else:  # "plain": no STARTTLS on offer; a careful client must not log in
    kwargs.update(auth_require_tls=False)
controller = Controller(Handler(), **kwargs)
controller.start()
print(port, flush=True)


def watchdog():
    time.sleep(60)
    os._exit(2)


threading.Thread(target=watchdog, daemon=True).start()
try:
    sys.stdin.read()  # the test closes our stdin (or kills us) when done
finally:
    controller.stop()
