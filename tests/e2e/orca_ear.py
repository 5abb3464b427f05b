# SPDX-License-Identifier: GPL-3.0-or-later
"""Orca, the screen reader, listening on this run's accessibility bus with a speech server that
says nothing (silent_speech.py): what it would have said is read back from its debug log, one
utterance at a time, as a blind player would hear it.

Orca runs with settings of its own in a fresh folder, on the virtual screen and the private
session bus of desktop.py. It is started through its Python package rather than its command,
which refuses to start while any other Orca of the same user runs, here or in a run beside this
one.
"""

import json
import os
import re
import subprocess
import sys

from desktop import Failure, check, fresh_folder, remove_folder, stop, wait_until

# Orca's own start, less the check for other Orcas, with its debug log written line by line so
# that it can be read while Orca runs.
LAUNCH = """
import sys
from orca import debug, orca
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w", buffering=1, encoding="utf-8", errors="replace")
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# Orca's defaults but the speech server, and no braille display to look for, with the active
# profile named as Orca names it.
SETTINGS = {
    "general": {"speechServerFactory": "silent_speech", "enableSpeech": True,
                "enableBraille": False, "firstStart": False},
    "profiles": {"default": {"profile": ["Default", "default"],
                             "speechServerFactory": "silent_speech"}},
    "pronunciations": {},
    "keybindings": {},
}

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$")


class OrcaEar:
    """One Orca for one check. heard() is everything it said so far, utterance by utterance."""

    def __init__(self, artifacts):
        self.folder = fresh_folder("tarvenna-e2e-orca-")
        prefs = os.path.join(self.folder, "prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as conf:
            json.dump(SETTINGS, conf)
        self.log_path = os.path.join(artifacts, "orca-debug.log")
        self.output = open(os.path.join(artifacts, "orca.log"), "w")
        here = os.path.dirname(os.path.abspath(__file__))
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1",
                   PYTHONPATH=os.pathsep.join(filter(None, [here,
                                                            os.environ.get("PYTHONPATH")])))
        self.process = subprocess.Popen([sys.executable, "-c", LAUNCH, prefs, self.log_path],
                                        env=env, stdout=self.output, stderr=subprocess.STDOUT)
        try:
            wait_until("Orca to start listening", self._listening, timeout=60)
        except BaseException:
            self.close()
            raise

    def _log(self):
        if not os.path.exists(self.log_path):
            return ""
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def _listening(self):
        check(self.process.poll() is None, f"Orca ended with exit code {self.process.returncode}")
        log = self._log()
        check("SPEECH: Using speech server factory: silent_speech" in log or
              "SPEECH: Using speech server factory" not in log,
              "Orca took another speech server than the silent one")
        return "ORCA: Starting registry" in log and self.heard()

    def heard(self):
        """Every utterance so far, in order."""
        return [match[1] for match in map(UTTERANCE.search, self._log().splitlines()) if match]

    def mark(self):
        """Where the utterances from now on begin, for hear()."""
        return len(self.heard())

    def hear(self, what, test, since, timeout=30):
        """Waits for an utterance after the mark since that passes test, and returns it."""
        def found():
            check(self.process.poll() is None,
                  f"Orca ended with exit code {self.process.returncode}")
            return next((said for said in self.heard()[since:] if test(said)), None)
        try:
            return wait_until(what, found, timeout=timeout, interval=0.2)
        except Failure as failure:
            raise Failure(f"{failure}; Orca said {self.heard()[since:]}") from None

    def close(self):
        stop(self.process, grace=10)
        self.output.close()
        remove_folder(self.folder)
