// The player's tests run inside one QApplication on Qt's offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ZRAVPlayer.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ZR_Initial();
    const int rc = RUN_ALL_TESTS();
    ZR_Free();
    return rc;
}
