#!/usr/bin/python3
"""Runs the system's screen reader as a test's ear, on the buses of its environment.

Usage: orca_ear.py PREFS_DIR LOG_FILE

Starts the reader as its own command does, with its debug log in LOG_FILE
(every utterance is a line "SPEECH OUTPUT: '...'") and its preferences in
PREFS_DIR, with these differences: it does not refuse to start when the user
runs another copy (the copies of parallel tests, or the person's own), it
keeps the interpreter's process name (so no copy's "--replace" ends it), and
it speaks through no speech server (the log is what is heard). Stop it by its
process id.
"""

import os
import sys

sys.prefix = "/usr"

import pyatspi  # noqa: E402,F401  (the reader expects the registry loaded first)

from orca import debug  # noqa: E402
from orca import settings  # noqa: E402

PREFS = sys.argv[1]
LOG = sys.argv[2]


def main():
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(LOG, "w", buffering=1)

    from orca import orca

    manager = orca.getSettingsManager()
    if not manager:
        sys.stderr.write("orca_ear: no settings manager\n")
        return 1
    # No synthesizer: a module that cannot load leaves speech logged only.
    manager.activate(
        PREFS,
        {
            "speechServerFactory": "velu_no_speech",
            "speechFactoryModules": [],
            "enableSound": False,
            "enableBraille": False,
            "enableMouseReview": False,
        },
    )
    sys.path.insert(0, manager.getPrefsDir())
    settings.speechFactoryModules = []
    settings.speechServerFactory = "velu_no_speech"
    debug.println(debug.LEVEL_INFO, "EAR: launching", True)
    return orca.main()


if __name__ == "__main__":
    os.environ.setdefault("GTK_A11Y", "none")
    sys.exit(main())
