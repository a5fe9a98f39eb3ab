// A tiny loadable module whose own file name the tests look up.
extern "C" int krtwin_probe() { return 7; }
