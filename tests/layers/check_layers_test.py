#!/usr/bin/env python3
"""scripts/check-layers on a small tree: it reports the one include that runs up a floor, with
file and line, in both include forms, and accepts includes down, within a floor, beside the file and from the tests; it
reports a call of Clock::schedule outside the platform and accepts one inside it or in the tests."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, '..', '..', 'scripts', 'check-layers')
FIXTURE = os.path.join(HERE, 'fixture')


def check(root):
    run = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        shutil.copytree(FIXTURE, self.tree, dirs_exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.tree)

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.tree, path)), exist_ok=True)
        with open(os.path.join(self.tree, path), 'w', encoding='utf-8') as file:
            file.write(text)

    def test_reports_the_upward_include_with_file_and_line(self):
        self.assertEqual(check(FIXTURE),
                         (1, ['uikit/Label.cpp:4: includes "app/Session.h" (floor 6 app) from floor 2 uikit']))

    def test_a_tree_that_keeps_the_floors_passes(self):
        self.write('uikit/Label.cpp', '#include "Label.h"\n\n#include "platform/Clock.h"\n'
                                      '#include <platform/Clock.h>\n#include <QLabel>\n#include <sys/types.h>\n')
        self.assertEqual(check(self.tree), (0, []))

    def test_upward_includes_of_every_kind_are_reported(self):
        self.write('uikit/Label.cpp', '#include "Label.h"\n')
        cases = [
            # (file, its text, the report)
            ('chat/Bubble.h', '#pragma once\n  #  include "app/Session.h"\n',
             'chat/Bubble.h:2: includes "app/Session.h" (floor 6 app) from floor 5 areas'),
            ('platform/Timer.cpp', '#include "uikit/Label.h"\n',
             'platform/Timer.cpp:1: includes "uikit/Label.h" (floor 2 uikit) from floor 1 platform'),
            ('app/Main.cpp', '#include "tests/SessionCheck.cpp"\n',
             'app/Main.cpp:1: includes "tests/SessionCheck.cpp" (floor any) from floor 6 app'),
            ('schedule/DayView.cpp', '#include <QWidget>\n#include <app/Session.h>\n',
             'schedule/DayView.cpp:2: includes <app/Session.h> (floor 6 app) from floor 5 areas'),
            ('uikit/Badge.cpp', '#include <memory>\n#  include <tests/SessionCheck.cpp>\n',
             'uikit/Badge.cpp:2: includes <tests/SessionCheck.cpp> (floor any) from floor 2 uikit'),
            ('jobs/JobList.cpp', '#include "platform/Clock.h"\n',
             'jobs/: C++ files in a folder that floors.txt gives no floor'),
        ]
        for path, text, _ in cases:
            self.write(path, text)
        status, lines = check(self.tree)
        self.assertEqual(status, 1)
        self.assertCountEqual(lines, [report for _, _, report in cases])

    def test_only_the_platform_may_call_clock_schedule(self):
        self.write('uikit/Label.cpp', '#include "Label.h"\n')
        self.write('platform/Dispatch.cpp', 'void after() { Clock::schedule(now + ms, work); }\n')
        self.write('tests/ClockCheck.cpp', 'void check() { Clock::schedule(5, {}); }\n')
        self.write('schedule/Reminder.cpp', '// Dispatch::after, never Clock::schedule(...), for the reminder.\n'
                                            'void later() { Dispatch::after(500, work); }\n')
        self.assertEqual(check(self.tree), (0, []))
        self.write('chat/Typing.cpp', 'void later() {\n    Clock::schedule (Clock::nowMs() + 500,\n'
                                      '                    work);\n}\n')
        self.write('app/Start.h', 'inline void start() { quint64 id = Clock::schedule(0, run); }\n')
        status, lines = check(self.tree)
        self.assertEqual(status, 1)
        self.assertCountEqual(lines, [
            'chat/Typing.cpp:2: calls Clock::schedule, which only the platform may call (elsewhere Dispatch::after)',
            'app/Start.h:1: calls Clock::schedule, which only the platform may call (elsewhere Dispatch::after)',
        ])


if __name__ == '__main__':
    unittest.main()
