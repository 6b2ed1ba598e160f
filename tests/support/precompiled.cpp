// The test framework's and JSON's headers, compiled once per build folder;
// every test binary reuses them (tests/CMakeLists.txt).
