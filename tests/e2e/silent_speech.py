# SPDX-License-Identifier: GPL-3.0-or-later
"""A speech server for Orca that says nothing. Orca logs each utterance in its debug log as a
`SPEECH OUTPUT` line before handing it to the server, so a test reads what a blind player would
have heard there, without a synthesizer or a sound card.

Orca imports this module by the name its settings give as the speech server factory; it must be
on Orca's PYTHONPATH.
"""

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "Silent speech"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._server = None

    def getInfo(self):
        return [self.getFactoryName(), "silent"]

    def getVoiceFamilies(self):
        return []
