#!/usr/bin/env python3
"""The shell scripts the build generates (cmake/ClangLauncher.sh.in, cmake/MocOwnHeaders.sh.in),
configured for a checkout and a build folder whose paths hold an apostrophe and a space, with a
clang++ and a compiler cache there too: the clang launcher runs clang through the cache with the
compiler's arguments whole, and moc is given the include folders of the checkout and the build
folder and no other."""
import json
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))

# The compiler cache runs what it is given; clang++ writes down how it was called.
STAND_INS = {
    'ccache': '#!/bin/sh\nexec "$@"\n',
    'clang++': ('#!/usr/bin/env python3\nimport json, os, sys\n'
                'with open(os.path.join(os.path.dirname(sys.argv[0]), "called.json"), "w") as f:\n'
                '    json.dump({"args": sys.argv[1:], "basedir": os.environ.get("CCACHE_BASEDIR")}, f)\n'),
}


@unittest.skipUnless(shutil.which('clang++') and shutil.which('ninja'), 'the clang launcher needs clang++ and ninja')
class BuildScriptsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        cls.tools = os.path.join(root, "it's a tool")
        os.mkdir(cls.tools)
        for name, text in STAND_INS.items():
            path = os.path.join(cls.tools, name)
            with open(path, 'w') as f:
                f.write(text)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        # The checkout under a name of that kind (CMake keeps the path it is given).
        cls.source = os.path.join(root, "it's a checkout")
        os.symlink(TOP, cls.source)
        cls.build = os.path.join(root, "it's a build")
        done = subprocess.run(
            ['cmake', '-S', cls.source, '-B', cls.build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
             '-DCCACHE_PROGRAM=' + os.path.join(cls.tools, 'ccache'),
             '-DBREVANTO_CLANG_CXX=' + os.path.join(cls.tools, 'clang++')],
            capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError('configure failed:\n' + done.stdout + done.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_clang_launcher_runs_clang_through_the_cache_with_the_arguments_whole(self):
        args = ['-c', "it's a file.cpp", '-o', 'out $x.o', '-DQUOTE="a b"']
        done = subprocess.run([os.path.join(self.build, 'clang-launcher'), '/usr/bin/g++', *args],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.tools, 'called.json')) as f:
            called = json.load(f)
        self.assertEqual(called['args'], args)
        self.assertEqual(called['basedir'], self.source)

    def test_moc_gets_the_include_folders_of_the_checkout_and_the_build_folder_only(self):
        header = os.path.join(self.build, "it's a header.h")
        with open(header, 'w') as f:
            f.write('class Plain {};\n')
        kept = [os.path.join(self.source, 'platform'), self.source, os.path.join(self.build, "gen'd"), self.build]
        dropped = ['/usr/include', os.path.join(self.source + 'x', 'platform'), os.path.dirname(self.build)]
        flags = ['-I' + path for path in kept + dropped]
        done = subprocess.run([os.path.join(self.build, 'moc-own-headers'), '--debug-includes', *flags,
                               '-o', os.path.join(self.build, 'moc out.cpp'), header],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        searched = [line.split("'", 1)[1].rsplit("'", 1)[0] for line in (done.stdout + done.stderr).splitlines()
                    if line.startswith('debug-includes:   ')]
        self.assertEqual([path for path in searched if path], kept)
        self.assertTrue(os.path.exists(os.path.join(self.build, 'moc out.cpp')))


if __name__ == '__main__':
    unittest.main()
