#pragma once
// A test hook: when the environment variable CALORIVA_TEST_CLOCK holds a
// local date and time ("2025-12-09T23:59:58"), the program's clock starts
// there and runs on at the real pace, so that a test can watch the recorder
// cross midnight in a few seconds. Without the variable the real clock
// stays. Returns false for a value that is no date and time.
bool InstallTestClock();
