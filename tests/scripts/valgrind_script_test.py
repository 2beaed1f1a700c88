#!/usr/bin/env python3
"""scripts/valgrind runs a program that links Highway (libhwy.so.1, which libjxl under FFmpeg
brings into every program of ours) under valgrind to its end: the loader takes Highway's timer
resolution from the library the script makes in the build folder, not from libhwy, whose load-time
rdtscp valgrind refuses where the processor does not announce the instruction. A leak valgrind
finds makes the script exit with 99."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
VALGRIND = os.path.join(TOP, 'scripts', 'valgrind')

# Calls Highway's timer resolution itself, which prints 1 only from the script's stand-in; with
# "leak", drops the only pointer to a block.
PROGRAM = r'''
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
unsigned long long _ZN3hwy8platform15TimerResolutionEv(void);
static char *volatile kept;
int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "leak") == 0) {
        kept = malloc(64);
        kept = NULL;
        puts("leaked");
        return 0;
    }
    printf("resolution %llu\n", _ZN3hwy8platform15TimerResolutionEv());
    return 0;
}
'''


def system_hwy():
    ldconfig = shutil.which('ldconfig') or '/sbin/ldconfig'
    listing = subprocess.run([ldconfig, '-p'], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if fields and fields[0] == 'libhwy.so.1' and 'x86-64' in line:
            return fields[-1]
    return None


@unittest.skipUnless(system_hwy(), 'no libhwy.so.1 on this machine: nothing to stand in for')
class ValgrindScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.build = os.path.join(self.tmp.name, 'build')
        self.program = os.path.join(self.tmp.name, 'links-hwy')
        source = self.program + '.c'
        with open(source, 'w') as f:
            f.write(PROGRAM)
        subprocess.run(['cc', '-O0', '-o', self.program, source,
                        '-Wl,--no-as-needed', system_hwy()], check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args):
        env = dict(os.environ, BUILD_DIR=self.build)
        env.pop('LD_PRELOAD', None)
        return subprocess.run([VALGRIND, self.program, *args], env=env, capture_output=True,
                              text=True, timeout=120)

    def test_a_program_linking_highway_runs_to_its_end(self):
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, 'resolution 1\n')
        self.assertIn('ERROR SUMMARY: 0 errors', done.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.build, 'valgrind-stand-ins',
                                                    'libhwy-timer.so')))

    def test_a_leak_makes_the_script_fail(self):
        done = self.run_script('leak')
        self.assertEqual(done.returncode, 99, done.stderr)
        self.assertEqual(done.stdout, 'leaked\n')
        self.assertIn('64 bytes in 1 blocks are definitely lost', done.stderr)


if __name__ == '__main__':
    unittest.main()
