// Shared helpers of the viewer's tests: a private program and data directory, fake
// store calls that record what the viewer asked, and driving modal dialogs.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "AppPaths.h"
#include "DiskSearch.h"

// A fresh program directory (with the built translations when asked) and data
// directory for one test.
struct TestDirs {
    QTemporaryDir program;
    QTemporaryDir data;
    explicit TestDirs(bool withTranslations = false) {
        AppPaths::setProgramDir(program.path());
        AppPaths::setDataDir(data.path());
        QDir().mkpath(program.path() + "/translation/player");
        QFile::link(FERROWIN_BUILD_DIR "/Skin", program.path() + "/Skin");
        if (withTranslations) {
            const QDir built(FERROWIN_BUILD_DIR "/translation/player");
            for (const QString& f : built.entryList({"*.qm"}, QDir::Files))
                QFile::copy(built.filePath(f), program.path() + "/translation/player/" + f);
        }
    }
    ~TestDirs() {
        AppPaths::setProgramDir(QString());
        AppPaths::setDataDir(QString());
    }
    QString playIni() const { return data.path() + "/play.ini"; }
    QString basicSetIni() const { return data.path() + "/BasicSet.ini"; }
};

// Fake store: every call is recorded by name; answers come from the fields below.
struct FakeStore {
    static QStringList& calls() {
        static QStringList c;
        return c;
    }
    static int32_t& formatAnswer() {
        static int32_t v = 0;
        return v;
    }
    // Answers of GetTaskNextData, in order; -1 once they run out.
    static QList<QPair<int32_t, QByteArray>>& answers() {
        static QList<QPair<int32_t, QByteArray>> a;
        return a;
    }
    // The time window of the last search.
    static QPair<uint32_t, uint32_t>& searchWindow() {
        static QPair<uint32_t, uint32_t> w;
        return w;
    }
    // The channels and stream of the last search.
    static QVector<uint16_t>& searchChannels() {
        static QVector<uint16_t> c;
        return c;
    }
    static uint8_t& searchMain() {
        static uint8_t m = 1;
        return m;
    }
    static QByteArray& current() {
        static QByteArray b;
        return b;
    }

    FakeStore() {
        calls().clear();
        answers().clear();
        formatAnswer() = 0;
        DiskSearch::StoreApi& api = DiskSearch::storeApi();
        api.Initial = [] { return calls() << "Initial", int32_t(0); };
        api.Start = [] { return calls() << "Start", int32_t(0); };
        api.Stop = [] { calls() << "Stop"; };
        api.Quit = [] { calls() << "Quit"; };
        api.IsHDDFormat = [](const char*, uint32_t, uint64_t) { return calls() << "IsHDDFormat", formatAnswer(); };
        api.AddHDDReadOnly = [](uint16_t, const char*, uint32_t, uint64_t) {
            return calls() << "AddHDDReadOnly", int32_t(0);
        };
        api.RemoveHDD = [](uint16_t) { return calls() << "RemoveHDD", int32_t(0); };
        api.CreateRecLogSearch = [](const uint16_t* chl, int32_t n, uint8_t main, uint32_t, uint32_t from, uint32_t to,
                                    uint8_t, int32_t) {
            searchWindow() = qMakePair(from, to);
            searchChannels() = QVector<uint16_t>(chl, chl + qMax(0, n));
            searchMain() = main;
            return calls() << "CreateRecLogSearch", uint32_t(5);
        };
        api.CreatePlayback = [](uint16_t, uint8_t, uint32_t, uint32_t, uint32_t) {
            return calls() << "CreatePlayback", uint32_t(7);
        };
        api.GetTaskNextData = [](uint32_t, void** data) {
            calls() << "GetTaskNextData";
            if (answers().isEmpty()) return int32_t(-1);
            auto next = answers().takeFirst();
            current() = next.second;
            *data = current().isEmpty() ? nullptr : current().data();
            return next.first;
        };
        api.DestoryTask = [](uint32_t) { return calls() << "DestoryTask", uint8_t(1); };
        api.NormalPlayback = [](uint32_t, uint32_t, uint32_t) { return calls() << "NormalPlayback", int32_t(0); };
        api.KeyframePlayback = [](uint32_t, uint32_t, uint32_t) { return calls() << "KeyframePlayback", int32_t(0); };
        api.RewindPlayback = [](uint32_t, uint32_t, uint32_t) { return calls() << "RewindPlayback", int32_t(0); };
        api.CreateRecDateSearch = [](const uint16_t*, int32_t, uint8_t, uint32_t, uint32_t, uint32_t) {
            return calls() << "CreateRecDateSearch", uint32_t(0);
        };
    }
    ~FakeStore() { DiskSearch::resetStoreApi(); }
};

// One 20-byte search result item.
inline QByteArray searchItem(uint16_t chl, uint32_t start, uint32_t end, uint32_t type = 1) {
    QByteArray item(20, '\0');
    memcpy(item.data(), &chl, 2);
    memcpy(item.data() + 4, &start, 4);
    memcpy(item.data() + 8, &end, 4);
    memcpy(item.data() + 12, &type, 4);
    return item;
}

// Runs `act` on the first visible top-level widget of type T once it shows up
// (modal dialogs run their own event loop, so this is armed before opening them).
template <typename T>
void whenShown(std::function<void(T*)> act, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* t = qobject_cast<T*>(w)) {
                if (t->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    delete clock;
                    act(t);
                    return;
                }
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(20);
}

inline QString localEntry(uint16_t chl, int h1, int h2) {
    const auto t = [](int h) { return uint32_t(QDateTime(QDate(2019, 3, 1), QTime(h, 0)).toSecsSinceEpoch()); };
    return DiskSearch::entryText(chl, t(h1), t(h2));
}
