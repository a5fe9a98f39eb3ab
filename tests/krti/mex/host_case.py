"""The fixture the Python tests of the entry points share: the embedded host on the folder of
libMexLinkWJX.so and libKRTIWJX.so given first on the command line, a folder of the test
class's own for the files it writes (`folder`), and the host's live-array count back where it
was after every test."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "examples"))
import krt_demo  # noqa: E402

# The library folder, from the command line (main).
LIBDIR = None


class HostCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.host = krt_demo.Host(LIBDIR)
        cls.dir = tempfile.TemporaryDirectory()
        cls.folder = pathlib.Path(cls.dir.name)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def setUp(self):
        self.live = self.host.live_arrays()

    def tearDown(self):
        self.assertEqual(self.host.live_arrays(), self.live, "host arrays were left behind")


def main(usage):
    """Takes the library folder off the command line (else prints usage), then runs the tests."""
    global LIBDIR
    if len(sys.argv) < 2:
        print(usage, file=sys.stderr)
        sys.exit(2)
    LIBDIR = sys.argv.pop(1)
    unittest.main()
