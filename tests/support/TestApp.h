#pragma once

#include <QApplication>
#include <QStringList>
#include <QtTest/QtTest>

// Test executables that create widgets or engine views start through
// TARVOLO_TEST_MAIN instead of QTEST_MAIN. The engine reads its switches and
// the sandbox setting only once, before the application object exists, so all
// of that has to happen at the very top of main().

// Chromium switches every test process runs with: no GPU (there is none in
// the offscreen platform), no traffic to the outside world, no first-run work.
QStringList testEngineSwitches();

// Environment and engine preparation; call before QApplication is created.
// Leaves an existing QT_QPA_PLATFORM alone so the same binary also runs under
// Xvfb with "xcb" for tests that must see real pixels.
void prepareTestProcess();

// Gives the process its own application name so the engine's profile folder
// and any QSettings of one test never collide with another test or with a
// real installation; call right after QApplication is created.
void configureTestApplication(const char *testName);

#define TARVOLO_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        prepareTestProcess();                                                                      \
        QApplication app(argc, argv);                                                              \
        configureTestApplication(#TestClass);                                                      \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                            \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
