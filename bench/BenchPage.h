#pragma once
// Waiting on a web page in the ui benchmarks. Waiting sleeps in an event
// loop: a loop spinning on processEvents would take a core from the browser
// on a two-core machine.
#include "bench/BenchLog.h"
#include "core/datamodule/TdmVelmora.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include <filesystem>
#include <string>

namespace trelvix::bench {

// The script's answer.
inline QVariant Run(QWebEnginePage* page, const QString& script) {
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        loop.quit();
    });
    loop.exec();
    return result;
}

// A journey of `points` loaded as the window loads it, every point on the
// map; returns the page's folder, named `name` in the temporary folder.
inline std::filesystem::path LoadMapJourney(TdmVelmora& dm, const std::string& name, size_t points) {
    dm.LoadNav(WriteLog(name + ".nav", points));
    dm.CSVDSVelmora.Discard();
    dm.Settings.RecordInterval = 1;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

inline void Sleep(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace trelvix::bench
