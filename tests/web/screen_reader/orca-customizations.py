# Loaded by Orca at its start from its settings folder (orca -u): everything
# Orca hands to speech goes, one JSON object a line with its time, to the file
# NAVOJNA_ORCA_TRANSCRIPT, and no speech server is started (with no sound
# device, speech-dispatcher stalls Orca after a few utterances).
#   speak  what Orca says, as text; interrupt: whether it cut what went before
#   key    its echo of a key pressed
#   char   a character it says alone (a caret move, a letter typed)
#   stop   Orca cut its speech (it does on each key press)
import json
import os
import time

import orca.speech as speech

_transcript = os.environ['NAVOJNA_ORCA_TRANSCRIPT']


def _record(kind, text, interrupt=None):
    with open(_transcript, 'a', encoding='utf-8') as out:
        out.write(json.dumps({'time': time.time(), 'kind': kind, 'text': text,
                              'interrupt': interrupt}, ensure_ascii=False) + '\n')


def _speak(text, acss, interrupt):
    _record('speak', text, bool(interrupt))


def _speak_key_event(event, acss=None):
    if not speech.settings.silenceSpeech:
        _record('key', event.getKeyName())


def _speak_character(character, acss=None):
    if not speech.settings.silenceSpeech:
        _record('char', character)


def _stop():
    _record('stop', '')


speech._initSpeechServer = lambda module_name, server_info: None
speech._speak = _speak
speech.speakKeyEvent = _speak_key_event
speech.speakCharacter = _speak_character
speech.stop = _stop
