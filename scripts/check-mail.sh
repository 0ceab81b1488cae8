#!/usr/bin/env bash
# Sends the mail page as a user does and reads the message back: Thunderbird,
# under a virtual X display with a profile of its own, composes a message from
# the converter's --mail page (its "message=" file) and again with the page's
# table pasted into an empty body (text/html on the clipboard, as the window's
# copy offers it), and sends both to a mail server on 127.0.0.1 that keeps
# what it receives. For each message: its size against what the converter
# counted (the notice's size with the mail client's rewriting kept, and the
# copy's pasted size), and its HTML part drawn by Chromium against the page's
# --preview PNG, pixel for pixel. Not part of the test suite: it drives a mail
# client through its windows, which takes a minute.
#   scripts/check-mail.sh [CONVERTER]   (default: build/bin/mosaiku-convert)
# Exits 77 when a tool it needs is missing: scripts/install-deps.sh mail
# installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

converter="${1:-build/bin/mosaiku-convert}"
# Debian's Python, which holds the mail server's module.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for tool in thunderbird Xvfb openbox xdotool xclip chromium cjpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-mail.sh: $tool is missing (scripts/install-deps.sh mail installs it)" >&2
    exit 77
  fi
done
if ! "$python" -c "import aiosmtpd" 2>/dev/null; then
  echo "check-mail.sh: python3-aiosmtpd is missing (scripts/install-deps.sh mail installs it)" >&2
  exit 77
fi

work="$(mktemp -d)"
source scripts/virtual-desktop.sh

# A photo of the kind people mail: a sky over hills, with a camera's noise.
"$python" bench/sky_photo.py 1200 900 "$work/photo.ppm"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
"$converter" --mail --tolerance 2.3 --max-bytes 100k -o "$work/mail.html" \
  --preview "$work/preview.png" "$work/photo.jpg" 2>"$work/notice.txt"
cat "$work/notice.txt"
# The table the window copies: the page without its head and end.
"$python" - "$work/mail.html" "$work/table.html" <<'EOF'
import sys
page = open(sys.argv[1], "rb").read()
head, end = b"<html><header><title>Quenby</title></header><body>\r\n", b"</body></html>\r\n"
assert page.startswith(head) and page.endswith(end), "the mail page's frame changed"
open(sys.argv[2], "wb").write(page[len(head):-len(end)])
EOF

# A profile with one account whose mail goes out through the local server.
port="$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$work/profile"
cat >"$work/profile/user.js" <<EOF
user_pref("mail.accountmanager.accounts", "account1,account2");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.accountmanager.localfoldersserver", "server2");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.account.account2.server", "server2");
user_pref("mail.server.server1.type", "pop3");
user_pref("mail.server.server1.hostname", "127.0.0.1");
user_pref("mail.server.server1.port", 1);
user_pref("mail.server.server1.userName", "tester");
user_pref("mail.server.server1.name", "Tester");
user_pref("mail.server.server1.login_at_startup", false);
user_pref("mail.server.server1.check_new_mail", false);
user_pref("mail.server.server2.type", "none");
user_pref("mail.server.server2.hostname", "Local Folders");
user_pref("mail.server.server2.userName", "nobody");
user_pref("mail.server.server2.name", "Local Folders");
user_pref("mail.identity.id1.fullName", "Tester");
user_pref("mail.identity.id1.useremail", "tester@local.test");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.identity.id1.compose_html", true);
user_pref("mail.identity.id1.fcc", false);
user_pref("mail.smtpservers", "smtp1");
user_pref("mail.smtp.defaultserver", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "127.0.0.1");
user_pref("mail.smtpserver.smtp1.port", $port);
user_pref("mail.smtpserver.smtp1.authMethod", 1);
user_pref("mail.smtpserver.smtp1.try_ssl", 0);
user_pref("mail.warn_on_send_accel_key", false);
user_pref("mail.provider.enabled", false);
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mailnews.start_page.enabled", false);
user_pref("mail.spellcheck.inline", false);
user_pref("mail.rights.version", 1);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
EOF

# The mail server: each message it receives, as it came, into the file named
# by the newest line of $work/next.
cat >"$work/server.py" <<'EOF'
import sys, time
from aiosmtpd.controller import Controller
folder, port = sys.argv[1], int(sys.argv[2])
class Keep:
    async def handle_DATA(self, server, session, envelope):
        name = open(folder + "/next").read().split()[-1]
        with open(folder + "/" + name, "wb") as out:
            out.write(envelope.original_content or envelope.content)
        return "250 OK"
controller = Controller(Keep(), hostname="127.0.0.1", port=port)
controller.start()
while True:
    time.sleep(1)
EOF
: >"$work/next"
"$python" "$work/server.py" "$work" "$port" &
pids+=($!)

start_virtual_desktop 1280x900
export HOME="$work"
# The first run sets the profile up; composing starts with the second.
thunderbird --profile "$work/profile" --no-remote >"$work/thunderbird.log" 2>&1 &
first=$!
pids+=($first)
wait_for_window 'Mozilla Thunderbird' >/dev/null
sleep 5
kill "$first"
wait "$first" 2>/dev/null || true

# send NAME COMPOSE-FIELDS [paste]: one message, composed and sent with Ctrl+Enter.
send() {
  local name="$1" fields="$2" paste="${3:-}"
  echo "$name.eml" >>"$work/next"
  thunderbird --profile "$work/profile" --no-remote -compose "$fields" >>"$work/thunderbird.log" 2>&1 &
  local client=$!
  pids+=($client)
  local composer
  composer="$(wait_for_window 'Write: page')"
  sleep 4
  if [ -n "$paste" ]; then
    xclip -selection clipboard -t text/html -i "$work/table.html" &
    pids+=($!)
    sleep 0.5
  fi
  xdotool windowactivate --sync "$composer" 2>/dev/null || true
  sleep 1
  if [ -n "$paste" ]; then
    xdotool key ctrl+v
    sleep 3
  fi
  xdotool key ctrl+Return
  for _ in $(seq 300); do
    [ -s "$work/$name.eml" ] && break
    sleep 0.2
  done
  sleep 1
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  if [ ! -s "$work/$name.eml" ]; then
    echo "check-mail.sh: Thunderbird sent no message ($name)" >&2
    return 1
  fi
}

send composed "to='reader@local.test',subject='page',format=html,message='$work/mail.html'"
send pasted "to='reader@local.test',subject='page',format=html" paste

# Each message's size against the count, and its HTML drawn against the preview.
"$python" - "$work" <<'EOF'
import email, os, re, subprocess, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "browser"))
from png import read_png
work = sys.argv[1]
notice = open(os.path.join(work, "notice.txt")).read()
numbers = [int(n.replace(",", "")) for n in re.findall(r"(\d[\d,]*) bytes as mail sends it and ([\d,]+)", notice)[0]]
quoted_printable, counted = numbers
pasted_counted = (quoted_printable * 8 + 4) // 5
preview_width, preview_height, preview = read_png(os.path.join(work, "preview.png"))
failed = False
for name, allowed in (("composed", counted), ("pasted", pasted_counted)):
    raw = open(os.path.join(work, name + ".eml"), "rb").read()
    message = email.message_from_bytes(raw)
    html = next(part for part in message.walk() if part.get_content_type() == "text/html")
    body = html.get_payload(decode=True)
    encoding = html["Content-Transfer-Encoding"]
    print(f"{name}: {len(raw):,} bytes sent ({encoding}; HTML part {len(body):,} bytes, "
          f"{body.count(b'<br'):,} <br>), {len(raw) / quoted_printable:.3f} times the "
          f"quoted-printable {quoted_printable:,}; counted {allowed:,}")
    if len(raw) > allowed:
        print(f"  more than the {allowed:,} bytes counted for it")
        failed = True
    page = os.path.join(work, name + "-part.html")
    open(page, "wb").write(body)
    width, height = preview_width + 40, preview_height + 40
    shot = os.path.join(work, name + ".png")
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--user-data-dir=" + os.path.join(work, "chromium-" + name),
                    "--force-device-scale-factor=1", f"--window-size={width},{height}",
                    "--screenshot=" + shot, "file://" + page], check=True, capture_output=True)
    _, _, drawn = read_png(shot)
    wrong = sum(1 for y in range(height) for x in range(width)
                if drawn[y][x] != (preview[y][x] if x < preview_width and y < preview_height
                                   else (255, 255, 255)))
    print(f"  drawn by Chromium: {wrong} of {width * height:,} pixels differ from the preview")
    failed = failed or wrong > 0
sys.exit(1 if failed else 0)
EOF
echo "check-mail.sh: both messages arrived as counted and draw as the preview"
