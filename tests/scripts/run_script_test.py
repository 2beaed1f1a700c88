#!/usr/bin/env python3
"""scripts/run refuses --second and --home without a folder with its usage and status 2, before it
installs, builds or starts anything."""
import os
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
RUN = os.path.join(TOP, 'scripts', 'run')

USAGE = ('usage: scripts/run [--home DIR] [--screenshot FILE] [other brevanto options]\n'
         '       scripts/run --second RUN_FOLDER [other brevanto options]\n')


class RunScriptTest(unittest.TestCase):
    def test_a_folder_option_without_its_folder_prints_the_usage(self):
        for args, message in ((['--second'], 'run: --second needs a folder\n'),
                              (['--second', ''], 'run: --second needs a folder\n'),
                              (['--home'], 'run: --home needs a folder\n'),
                              (['--size', '320x480', '--second'], 'run: --second needs a folder\n')):
            with self.subTest(args=args):
                done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, message + USAGE)
                self.assertEqual(done.stdout, '')

    def test_a_second_window_needs_a_run_that_is_going_on(self):
        done = subprocess.run([RUN, '--second', '/nonexistent/run'], capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, 'run: no run at /nonexistent/run (run.env missing)\n')


if __name__ == '__main__':
    unittest.main()
