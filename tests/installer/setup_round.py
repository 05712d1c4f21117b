#!/usr/bin/env python3
"""The product's installer, end to end, in a Wine prefix of its own under
Xvfb: the wizard walked to the page after the folder page and cancelled
(its pages one size, their texts unselected from the first line, nothing
left); a silent install (the framework's shared files, skin module and
skins, counted once in the shared folder), the installed program started
with a CSV file (the "First-Run" dialog of the installed skins, closed; no
offer to open .csv files, F1 opens its help), the framework's readers
finding the installed textures and skins (through the editor's start-up
probe); Setup run again while the program runs (silent: its own exit code
and nothing replaced; with the wizard: the question to close it, answered
Cancel); a second silent install over the first (the counts unchanged);
the uninstall through the entry's quiet command, what is left on the disk
and in the registry (no file and no count of the shared files), and an
uninstall of what is no longer installed; then three damaged copies of the
installer, each refused with the damaged-installer message and nothing
written.

    setup_round.py SOURCE_DIR SETUP_EXE STAGE_DIR WINDOW_READER PROBE WORK_DIR VERSION

STAGE_DIR holds the stripped programs the installer was made from (and in
"shared" the framework's shared files); PROBE is the editor's start-up
probe (tests/editor/programs/app_probe.cpp). Exits 77 (skipped) when Xvfb
is missing; prints what it measured on the way.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time

PRODUCT = "Tabrelle"
INSTALL = r"C:\Program Files\Orvantis\Tabrelle"
ENTRY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall" + "\\" + PRODUCT
SHARED_COUNTS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs"
# The framework's shared folder and the shared files the package puts there.
SHARED = r"C:\Program Files (x86)\Common Files\Quillox"
SKINS = ("Zurareverov", "Air", "Midnight", "Meadow", "Old School")
SHARED_FILES = ("skin.dll",) + tuple(name + ".skin" for name in SKINS)
# The skin module's textures (at least).
TEXTURES_MIN = 16
PRIOR_CLASS = "RoundPriorCsvClass"
# A stripped program is far below this; with debug information it is ~40 MB.
STRIPPED_MAX = 20 * 1024 * 1024
# The exit codes of the installer (README).
EXIT_INSTALL_ENDED, EXIT_PROGRAM_RUNNING, EXIT_NOTHING_INSTALLED = 1, 3, 4
# The buttons the wizard walk presses: Next and Cancel of the pages, and of
# the message boxes OK, Cancel and Yes.
NEXT, PAGE_CANCEL = 1001, 1003
IDOK, IDCANCEL, IDYES = 1, 2, 6
VK_F1 = 0x70
HELP_DOCUMENTS = ("help31597.nqfc", "quillox.nqfc")


class Round:
    def __init__(self, source, setup, stage, reader, probe, work, version):
        self.source, self.setup, self.stage = source, setup, stage
        self.reader, self.probe, self.work, self.version = reader, probe, work, version
        self.prefix = os.path.join(work, "prefix")
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.failures = []
        self.facts = []

    # ---- running things in the prefix ----
    def command(self, args):
        return [os.path.join(self.source, "scripts", "wine-run"), "--prefix", self.prefix] + args

    def env(self, extra=None):
        e = dict(os.environ, QX_WINE_GRAPHICS="x11")
        e.update(extra or {})
        return e

    def wine(self, args, timeout=120, extra_env=None):
        """Runs a program in the prefix until it ends: (exit code, output),
        (None, why) when it did not end in time. Its standard error is not
        read: when the program is the first to need the desktop after the
        prefix's server started, Wine starts the desktop's process from it,
        and that process keeps the program's standard error while the
        desktop has windows, so a pipe of it would end only with them."""
        try:
            r = subprocess.run(self.command(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout,
                               env=self.env(extra_env))
        except subprocess.TimeoutExpired:
            return None, "(no answer in %d s)" % timeout
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def start(self, args):
        return subprocess.Popen(self.command(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=self.env())

    def read_windows(self, mode, *args):
        return self.wine([self.reader, mode] + [str(a) for a in args], timeout=int(args[-1]) + 60)

    def reg(self, key):
        """The values of a key ({} for a key without values), None without the key."""
        code, out = self.wine(["reg", "query", key])
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            m = re.match(r"^\s+(.*?)\s+(REG_\w+)\s*(.*)$", line)
            if m:
                values[m.group(1)] = m.group(3).strip()
        return values

    def path(self, windows_path):
        rest = windows_path[3:].replace("\\", "/")
        return os.path.join(self.drive_c, rest)

    def snapshot(self):
        found = set()
        for top, folders, files in os.walk(self.drive_c):
            rel = os.path.relpath(top, self.drive_c)
            if rel == "windows" or rel.startswith("windows" + os.sep):
                continue
            for name in folders + files:
                found.add(os.path.normpath(os.path.join(rel, name)))
        return found

    def registry(self):
        """The prefix's registry entries that name the product, its maker,
        the framework or .csv files: each key and each value as a line
        ("key" or "key: value line"), read from the registry files once the
        prefix's server has written them out (it is stopped for that)."""
        subprocess.run(self.command(["--stop"]), capture_output=True)
        wanted = re.compile(r"tabrelle|orvantis|quillox|\\\.csv\b", re.I)
        found = set()
        for name in ("system.reg", "user.reg"):
            path = os.path.join(self.prefix, name)
            if not os.path.exists(path):
                continue
            # Continued lines joined, doubled backslashes of the file's
            # escapes made single.
            text = open(path, encoding="utf-8", errors="replace").read().replace("\\\n", "").replace("\\\\", "\\")
            key = None
            for line in text.splitlines():
                m = re.match(r"^\[(.*)\]( \d+)?$", line)
                if m:
                    key = m.group(1)
                    if wanted.search(key):
                        found.add(key)
                elif key is not None and line and not line.startswith("#") and (wanted.search(key) or wanted.search(line)):
                    found.add("%s: %s" % (key, line))
        return found

    def check(self, condition, what):
        print(("ok    " if condition else "FAIL  ") + what, flush=True)
        if not condition:
            self.failures.append(what)
        return condition

    def fact(self, text):
        print("fact  " + text, flush=True)
        self.facts.append(text)

    # ---- the steps ----
    def fresh_prefix(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(self.work, exist_ok=True)
        self.wine(["cmd", "/c", "exit"], timeout=300)
        self.fact("a new prefix has the SharedDLLs key: %s" % (self.reg(SHARED_COUNTS) is not None))
        self.wine(["reg", "add", r"HKCR\.csv", "/ve", "/d", PRIOR_CLASS, "/f"])

    def run_installer(self, exe, seconds=180):
        """Runs it with /A; answers a message box it shows. (exit code, box text or None)."""
        process = self.start([exe, "/A"])
        return self.answer_boxes(process, seconds)

    def answer_boxes(self, process, seconds):
        box = None
        deadline = time.time() + seconds
        while process.poll() is None and time.time() < deadline:
            code, out = self.read_windows("box", 2)
            if code == 0:
                box = out.strip()
        if process.poll() is None:
            process.kill()
            process.wait()
            return None, box
        return process.returncode, box

    def install(self):
        before = time.time()
        code, box = self.run_installer(self.setup)
        self.fact("silent install took %.0f s" % (time.time() - before))
        self.check(code == 1, "the silent install ends with exit code 1 (got %s)" % code)
        self.check(box is None, "the silent install shows no message (%s)" % box)

    def check_files(self):
        folder = self.path(INSTALL)
        for name in ("tabrellex.exe", "Example.csv", "rh31597.txt", r"Uninstall\uninstall.exe", r"Uninstall\Install.log",
                     r"Uninstall\Uninstall.DAT") + HELP_DOCUMENTS:
            self.check(os.path.isfile(os.path.join(folder, name.replace("\\", "/"))), "installed: " + name)
        program = os.path.join(folder, "tabrellex.exe")
        if os.path.isfile(program):
            same = open(program, "rb").read() == open(os.path.join(self.stage, "tabrellex.exe"), "rb").read()
            self.check(same, "the installed program is the stripped one")
        for name in ("tabrellex.exe", "Uninstall/uninstall.exe"):
            p = os.path.join(folder, name)
            if os.path.isfile(p):
                size = os.path.getsize(p)
                self.check(size < STRIPPED_MAX and not debug_sections(p),
                           "%s is stripped (%d bytes)" % (name, size))
        uninstaller = os.path.join(folder, "Uninstall", "uninstall.exe")
        if os.path.isfile(uninstaller):
            data = open(uninstaller, "rb").read()
            setup = open(self.setup, "rb").read()
            _, archive = payload_parts(setup)
            tail = setup[archive[0] + archive[1] - 65536:archive[0] + archive[1]]
            self.check(b".setup" not in section_names(data) and tail not in data,
                       "the uninstaller is the installer program without the package (%d bytes)" % len(data))
        dat = self.uninstall_record()
        for name in HELP_DOCUMENTS:
            self.check((INSTALL + "\\" + name).lower() in dat.lower(), "Uninstall.DAT records " + name)
        log_path = os.path.join(folder, "Uninstall", "Install.log")
        log = open(log_path, "rb").read().decode("utf-8", "replace") if os.path.isfile(log_path) else ""
        self.check("Setup complete" in log and "FAILURE SUMMARY" not in log,
                   "Install.log ends with \"Setup complete\" and no failure summary")
        self.check("Registry error" not in log, "no shared-count registry error")
        self.check_shared_files()
        self.check("Granting rights" not in log, "no folder rights are granted")

    def check_shared_files(self):
        """The skin module and the skins in the framework's shared folder,
        as the package carries them."""
        for name in SHARED_FILES:
            installed = os.path.join(self.path(SHARED), name)
            packed = os.path.join(self.stage, "shared", name)
            same = os.path.isfile(installed) and open(installed, "rb").read() == open(packed, "rb").read()
            self.check(same, "installed in the shared folder: " + name)
        module = os.path.join(self.path(SHARED), "skin.dll")
        if os.path.isfile(module):
            self.check(not debug_sections(module), "skin.dll is stripped (%d bytes)" % os.path.getsize(module))

    def check_shared_counts(self, when):
        """Each shared file counted once in SharedDLLs."""
        counts = self.reg(SHARED_COUNTS) or {}
        for name in SHARED_FILES:
            value = counts.get(SHARED + "\\" + name)
            self.check(value == "0x1", "%s: SharedDLLs counts %s once (%s)" % (when, name, value))

    def check_registry(self):
        entry = self.reg(ENTRY) or {}
        uninstaller = INSTALL + r"\Uninstall\uninstall.exe"
        expected = {
            "DisplayName": PRODUCT,
            "Publisher": "Orvantis",
            "DisplayVersion": self.version,
            "InstallLocation": INSTALL,
            "UninstallString": '"%s" /u:"%s"' % (uninstaller, PRODUCT),
            "QuietUninstallString": '"%s" /a /u:"%s"' % (uninstaller, PRODUCT),
        }
        for name, value in expected.items():
            self.check(entry.get(name) == value, "uninstall entry %s = %s (got %s)" % (name, value, entry.get(name)))
        self.check_shared_counts("the install")
        csv = self.reg(r"HKCR\.csv") or {}
        self.check(csv.get("(Default)") == "Tabrelle.CSV", ".csv opens as Tabrelle.CSV (got %s)" % csv.get("(Default)"))
        self.check(csv.get(PRODUCT + " Backup") == PRIOR_CLASS, "the previous class is kept as the backup")
        command = (self.reg(r"HKCR\Tabrelle.CSV\shell\open\command") or {}).get("(Default)", "")
        self.check("tabrellex.exe" in command and "%1" in command, "the open command starts the program: " + command)
        return entry.get("QuietUninstallString")

    def check_shortcuts(self):
        links = [p for p in self.snapshot() if p.endswith(".lnk")]
        self.check(any(p.endswith(os.path.join("Desktop", "Tabrelle.lnk")) for p in links), "Desktop shortcut")
        menu = os.path.join("Start Menu", "Programs", "Tabrelle")
        self.check(any(p.endswith(os.path.join(menu, "Tabrelle.lnk")) for p in links), "Start-menu shortcut")
        self.check(any(p.endswith(os.path.join(menu, "Uninstall Tabrelle.lnk")) for p in links),
                   "Start-menu uninstall shortcut")

    def uninstall_record(self):
        path = os.path.join(self.path(INSTALL), "Uninstall", "Uninstall.DAT")
        return open(path, "rb").read().decode("cp1252", "replace") if os.path.isfile(path) else ""

    def start_program(self):
        data = os.path.join(self.drive_c, "data")
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "round.csv"), "w") as f:
            f.write("Name,Count\r\nApples,3\r\nPears,5\r\n")
        process = self.start([INSTALL + r"\tabrellex.exe", r"C:\data\round.csv"])
        # The skins installed in the shared folder: the first start offers
        # them in the "First-Run" dialog (closed: the skin stays as it was).
        # It may come before the program's window, which then waits for it.
        code, first_run = self.read_windows("close", "First-Run", 120)
        self.check(code == 0, "the first start shows the \"First-Run\" dialog (%s)"
                   % first_run.strip().replace("\n", "; "))
        # The first start greets the user in a window of its own (closing it
        # declines its offer). Looked at once the program has started.
        code, title = self.read_windows("title", PRODUCT, 60)
        self.check(code == 0, "the installed program shows its window: " + title.strip())
        # Setup made .csv files open with the program: its first start does
        # not offer that again.
        code, greeting = self.read_windows("close", "Welcome", 15)
        self.check(code != 0, "no offer to open .csv files with the program at its first start")
        time.sleep(2)
        code, title = self.read_windows("title", "round.csv", 5)
        shown = code == 0
        self.help_opens()
        self.setup_while_running()
        self.read_windows("close", PRODUCT, 10)
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.check(False, "the program ends when its window is closed")
            process.kill()
            process.wait()
        if not shown:
            # A window that draws its own frame may keep its plain name as
            # its window text: the document it opened is then read from
            # what the program keeps of it.
            kept = self.program_kept_document()
            self.fact("the window text does not name the document; the program kept it as " + kept)
            shown = kept.lower() == r"c:\data\round.csv"
        self.check(shown, "the installed program opened the CSV given on its command line")

    def skins_seen(self):
        """The editor's start-up in the installed prefix (the probe, with
        settings of its own: a first run) loads the installed skin module's
        textures, lists the installed skins as the Skin browser and "Load
        skin" list them, and greets with the "First-Run" dialog."""
        settings = os.path.join(self.drive_c, "data", "probe")
        os.makedirs(settings, exist_ok=True)
        code, out = self.wine([self.probe], timeout=180,
                              extra_env={"QX_PROBE_APPDATA": r"C:\data\probe", "QX_PROBE_CLOSE": "1"})
        facts = {}
        for line in out.splitlines():
            m = re.match(r"^fact (first-run dialog|textures|skins) (\d+)\s*$", line)
            if m:
                facts[m.group(1)] = int(m.group(2))
        self.fact("the start-up probe in the installed prefix: exit %s, %s" % (code, facts))
        self.check(facts.get("textures", 0) >= TEXTURES_MIN,
                   "the installed skin module gives its textures (%s)" % facts.get("textures"))
        self.check(facts.get("skins") == len(SKINS), "the skin list holds the %d installed skins (%s)"
                   % (len(SKINS), facts.get("skins")))
        self.check(facts.get("first-run dialog") == 1, "a first run shows the \"First-Run\" dialog")

    def help_opens(self):
        """F1 in the installed program opens its help, read from the
        documents installed beside it."""
        code, out = self.read_windows("key", PRODUCT, VK_F1, 30)
        self.fact("F1 pressed: " + out.strip())
        code, title = self.read_windows("title", "Tabrelle Help", 60)
        self.check(code == 0, "F1 opens the help window \"Tabrelle Help\" (%s)" % title.strip().replace("\n", "; "))
        code, box = self.read_windows("box", 3)
        self.check(code != 0, "no error box beside the help (%s)" % (box.strip() if code == 0 else ""))
        self.read_windows("close", "Tabrelle Help", 10)

    def setup_while_running(self):
        """Setup over the running program: silently it installs nothing and
        ends with its own exit code; with the wizard it asks to close the
        program, and Cancel ends it."""
        program = os.path.join(self.path(INSTALL), "tabrellex.exe")
        before = open(program, "rb").read()
        code, box = self.run_installer(self.setup, 180)
        self.check(code == EXIT_PROGRAM_RUNNING and box is None,
                   "a silent Setup while the program runs ends with exit code %d, no box (got %s, %s)"
                   % (EXIT_PROGRAM_RUNNING, code, box))
        code, seen = self.walk_wizard(IDCANCEL)
        questions = [line for line in seen if line.startswith("box|") and "is running" in line]
        self.check(bool(questions), "Setup with its wizard asks to close the running program: %s" % questions)
        self.check(code == EXIT_INSTALL_ENDED, "Cancel on that question ends Setup with exit code %d (got %s)"
                   % (EXIT_INSTALL_ENDED, code))
        self.check(not any("View the install log" in line for line in seen), "no question about the install log")
        self.check(open(program, "rb").read() == before, "the running program's file is left as it was")

    def walk_wizard(self, box_button, cancel_after=None, seconds=240):
        """Runs Setup with its wizard: Next on every page (Cancel on the page
        after the one whose caption or heading holds cancel_after), the
        given button in every message box. (exit code, lines seen)."""
        process = self.start([self.setup])
        seen = []
        cancel_next = False
        deadline = time.time() + seconds
        while process.poll() is None and time.time() < deadline:
            button = PAGE_CANCEL if cancel_next else NEXT
            code, out = self.read_windows("step", 5, button, box_button)
            if code != 0 or not out.strip():
                continue
            line = out.strip()
            seen.append(line)
            print("seen  " + line, flush=True)
            if line.startswith("page|"):
                if cancel_next:
                    cancel_next = False
                    cancel_after = None
                elif cancel_after and cancel_after in line:
                    cancel_next = True
        if process.poll() is None:
            process.kill()
            process.wait()
            return None, seen
        return process.returncode, seen

    def cancel_after_folder_page(self, before):
        """The wizard cancelled on the page after the folder page leaves
        nothing behind; its pages have one size, and the licence and read-me
        texts come unselected from their first line."""
        code, seen = self.walk_wizard(IDOK, cancel_after="head Installation folder")
        pages = [line.split("|") for line in seen if line.startswith("page|")]
        # The greeting may be passed before the reader first sees the
        # wizard of a fresh prefix; the pages from the licence on are seen.
        self.check(len(pages) >= 4, "the wizard shows its pages: %d" % len(pages))
        sizes = sorted({(p[1], p[2]) for p in pages})
        self.check(len(sizes) == 1, "every page of the wizard has one size: %s" % sizes)
        texts = [p for p in pages if len(p) > 6 and p[5].startswith("sel")]
        self.check(len(texts) == 2, "the licence and the read-me page show their texts (%d)" % len(texts))
        for p in texts:
            self.check(p[5] == "sel 0 0" and p[6] == "top 0",
                       "%s: the text unselected, shown from its first line (%s, %s)" % (p[-1], p[5], p[6]))
        self.check(pages and pages[0][4] == "fg 1", "the first page is the foreground window")
        self.check(code == EXIT_INSTALL_ENDED, "the cancelled wizard ends with exit code %d (got %s)"
                   % (EXIT_INSTALL_ENDED, code))
        left = sorted(self.snapshot() - before)
        self.check(not left, "a cancelled wizard leaves nothing behind: %s" % left)
        self.check(self.reg(ENTRY) is None, "a cancelled wizard makes no uninstall entry")

    def reinstall(self):
        """Setup again over the installed copy: its record keeps every folder
        the first installation made."""
        code, box = self.run_installer(self.setup)
        self.check(code == EXIT_INSTALL_ENDED and box is None, "a second silent install ends with exit code %d (%s, %s)"
                   % (EXIT_INSTALL_ENDED, code, box))
        maker = INSTALL.rsplit("\\", 1)[0]
        self.check(("~" + maker + "\r\n").lower() in self.uninstall_record().lower(),
                   "the reinstall's Uninstall.DAT records " + maker)
        self.check_shared_counts("the second install")

    def program_kept_document(self):
        users = os.path.join(self.drive_c, "users")
        for top, _, files in os.walk(users):
            for name in files:
                if name.startswith("globals") and name.endswith(".dat"):
                    text = open(os.path.join(top, name), "rb").read().decode("utf-8", "replace")
                    m = re.search(r"<LastDocument>(.*?)</LastDocument>", text)
                    if m:
                        return m.group(1)
        return ""

    def uninstall_again(self):
        """The uninstaller run for a product that is gone: silently, with no
        box, and an exit code telling that nothing was removed."""
        stage_uninstaller = os.path.join(self.work, "uninstall_copy.exe")
        shutil.copyfile(os.path.join(self.stage, "installer.exe"), stage_uninstaller)
        process = self.start([stage_uninstaller, "/a", "/u:" + PRODUCT])
        code, box = self.answer_boxes(process, 120)
        self.check(code == EXIT_NOTHING_INSTALLED and box is None,
                   "uninstalling what is not installed: exit code %d, no box (got %s, %s)"
                   % (EXIT_NOTHING_INSTALLED, code, box))
        os.remove(stage_uninstaller)

    def uninstall(self, quiet):
        if not self.check(bool(quiet), "a quiet uninstall command"):
            return
        before = time.time()
        code, out = self.wine([self.reader, "run", "180"], timeout=240, extra_env={"ROUND_COMMAND": quiet})
        self.check(out.strip() == "exit 0", "the quiet uninstall ends with exit code 0 (%s)" % out.strip())
        # The closing batch removes the uninstaller and the folders once it
        # has ended.
        maker = os.path.dirname(self.path(INSTALL))
        while os.path.exists(maker) and time.time() < before + 120:
            time.sleep(1)
        self.fact("uninstall and its closing batch took %.0f s" % (time.time() - before))

    def check_removed(self, before):
        left = sorted(self.snapshot() - before)
        user_data = [p for p in left if is_user_data(p)]
        others = [p for p in left if not is_user_data(p)]
        self.check(not others, "nothing is left but user data: %s" % others)
        self.check(any("Quillox" in p for p in user_data), "the user's settings stay: %s" % user_data[:5])
        self.check(not os.path.exists(os.path.dirname(self.path(INSTALL))), "Program Files\\Orvantis is removed")
        # The framework's shared folder: the program makes it at every start,
        # the uninstaller removes its shared files with their last count and
        # the folder when nothing is left in it.
        shared = self.path(SHARED)
        self.check(not os.path.exists(shared), "the shared folder Common Files\\Quillox is removed: %s"
                   % (sorted(os.listdir(shared)) if os.path.isdir(shared) else ""))
        counts = self.reg(SHARED_COUNTS) or {}
        left = sorted(name for name in counts if name.lower().startswith(SHARED.lower() + "\\"))
        self.check(not left, "no SharedDLLs count of the shared files is left: %s"
                   % ["%s=%s" % (name, counts[name]) for name in left])
        self.check(self.reg(ENTRY) is None, "the uninstall entry is gone")
        csv = self.reg(r"HKCR\.csv") or {}
        self.check(csv.get("(Default)") == PRIOR_CLASS, ".csv has its previous class again (%s)" % csv)
        self.check(PRODUCT + " Backup" not in csv, "the backup value is gone")
        self.check(self.reg(r"HKCR\Tabrelle.CSV") is None, "the program's class is gone")

    def check_registry_seen(self, before):
        """What the install wrote is seen by the registry comparison: the
        program's class, the uninstall entry, the .csv association's values
        and the shared files' counts are among the entries it made."""
        made = self.registry() - before
        for wanted in ("Classes\\Tabrelle.CSV", "Uninstall\\Tabrelle", "OpenWithProgids", "SharedDLLs"):
            self.check(any(wanted in entry for entry in made), "the registry comparison sees %s" % wanted)

    def check_registry_removed(self, before):
        """Every registry key and value naming the product, its maker, the
        framework or .csv files is as it was before the install."""
        after = self.registry()
        self.check(not sorted(after - before), "no registry entry the install made is left: %s" % sorted(after - before))
        self.check(not sorted(before - after), "no registry entry of before the install is lost: %s"
                   % sorted(before - after))

    def damaged_packages(self):
        data = open(self.setup, "rb").read()
        script, archive = payload_parts(data)
        cases = [
            ("truncated", data[:-4096]),
            ("archive byte", flipped(data, archive[0] + archive[1] // 2)),
            ("script byte", flipped(data, script[0] + script[1] // 2)),
        ]
        for name, bytes_ in cases:
            exe = os.path.join(self.work, "damaged_%s.exe" % name.replace(" ", "_"))
            with open(exe, "wb") as f:
                f.write(bytes_)
            before = self.snapshot()
            code, box = self.run_installer(exe, 120)
            box = box or ""
            number = re.search(r"Error code: (\d+)", box)
            self.check(code == 1 and number is not None and ("damaged" in box or "corrupt" in box),
                       "%s: damaged-installer message, exit code %s, %s" % (name, code, box.replace("\n", " ")))
            self.check(self.snapshot() == before and self.reg(ENTRY) is None, "%s: nothing written" % name)
            os.remove(exe)


def is_user_data(rel):
    """The user's own files: the profile's settings, the CSV of the round,
    and the temporary files of the system."""
    parts = rel.split(os.sep)
    if parts[0] == "data":
        return True
    return parts[0] == "users" and len(parts) > 2 and parts[2] in ("AppData", "Temp", "Application Data",
                                                                  "Local Settings")


def section_names(data):
    lfanew = struct.unpack_from("<I", data, 60)[0]
    count = struct.unpack_from("<H", data, lfanew + 6)[0]
    optional = struct.unpack_from("<H", data, lfanew + 20)[0]
    table = lfanew + 24 + optional
    return [data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0") for i in range(count)]


def debug_sections(path):
    names = section_names(open(path, "rb").read(1 << 16))
    return [n for n in names if n.startswith(b".debug") or n.startswith(b"/")]


def payload_parts(data):
    """(start, length) of the script and of the archive in the file."""
    lfanew = struct.unpack_from("<I", data, 60)[0]
    count = struct.unpack_from("<H", data, lfanew + 6)[0]
    optional = struct.unpack_from("<H", data, lfanew + 20)[0]
    table = lfanew + 24 + optional
    for i in range(count):
        entry = table + 40 * i
        if data[entry:entry + 8].rstrip(b"\0") == b".setup":
            raw = struct.unpack_from("<I", data, entry + 20)[0]
            break
    else:
        raise SystemExit("no payload section")
    at = raw + 4
    at = data.index(b"\0", at) + 1  # version text
    flags, script_size = struct.unpack_from("<II", data, at)
    at += 8 + 8  # script and stub checksums
    _, file_count, archive_size, _ = struct.unpack_from("<iiiI", data, at)
    at += 16 + 4 * file_count
    if flags & 0x1000:
        at += 8
    return (at, script_size), (at + script_size, archive_size)


def flipped(data, at):
    changed = bytearray(data)
    changed[at] ^= 0x5A
    return bytes(changed)


def main():
    if len(sys.argv) != 8:
        print(__doc__)
        return 2
    if "DISPLAY" not in os.environ:
        if not shutil.which("xvfb-run"):
            print("Xvfb missing: skipped")
            return 77
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv)
    r = Round(*sys.argv[1:])
    ended = False
    try:
        r.fresh_prefix()
        registry_before = r.registry()
        before = r.snapshot()
        r.cancel_after_folder_page(before)
        r.install()
        r.check_files()
        quiet = r.check_registry()
        r.check_registry_seen(registry_before)
        r.check_shortcuts()
        r.start_program()
        r.skins_seen()
        r.reinstall()
        r.uninstall(quiet)
        r.check_removed(before)
        r.check_registry_removed(registry_before)
        r.uninstall_again()
        r.damaged_packages()
        ended = True
    finally:
        # The prefix is kept for a look when the round failed.
        keep = r.failures or not ended
        subprocess.run(r.command(["--stop" if keep else "--remove"]), capture_output=True)
    print("%d failure(s)" % len(r.failures))
    return 1 if r.failures else 0


if __name__ == "__main__":
    sys.exit(main())
