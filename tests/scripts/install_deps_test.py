#!/usr/bin/env python3
"""scripts/install-deps with stand-ins for dpkg-query, apt-get and sudo that record their calls:
--help prints the usage and installs nothing; an unknown argument is refused before anything is
installed; without arguments a missing package goes to apt-get."""
import os
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
INSTALL = os.path.join(TOP, 'scripts', 'install-deps')

# dpkg-query reports every package missing; apt-get and sudo write their arguments to calls.txt.
STAND_INS = {
    'dpkg-query': '#!/bin/sh\nexit 1\n',
    'apt-get': '#!/bin/sh\necho "apt-get $*" >>"$(dirname "$0")/calls.txt"\n',
    'sudo': '#!/bin/sh\necho "sudo $*" >>"$(dirname "$0")/calls.txt"\n"$@"\n',
}


class InstallDepsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.bin = self.tmp.name
        for name, text in STAND_INS.items():
            path = os.path.join(self.bin, name)
            with open(path, 'w') as f:
                f.write(text)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args):
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ['PATH'])
        return subprocess.run([INSTALL, *args], env=env, capture_output=True, text=True)

    def calls(self):
        path = os.path.join(self.bin, 'calls.txt')
        if not os.path.exists(path):
            return ''
        with open(path) as f:
            return f.read()

    def test_help_prints_usage_and_installs_nothing(self):
        for flag in ('--help', '-h'):
            done = self.run_script(flag)
            self.assertEqual(done.returncode, 0)
            self.assertIn('usage: scripts/install-deps [--help]', done.stdout)
            self.assertEqual(self.calls(), '')

    def test_an_unknown_argument_installs_nothing(self):
        for args in (['--bogus'], ['qt6-base-dev'], ['--help', 'extra']):
            done = self.run_script(*args)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn('usage: scripts/install-deps', done.stderr)
            self.assertEqual(self.calls(), '', args)

    def test_without_arguments_missing_packages_go_to_apt(self):
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        installs = [line for line in self.calls().splitlines() if line.startswith('apt-get install')]
        self.assertEqual(len(installs), 1)
        self.assertIn(' qt6-base-dev ', installs[0] + ' ')
        self.assertIn(' prosody ', installs[0] + ' ')


if __name__ == '__main__':
    unittest.main()
