#pragma once
// Waiting on a web page in the ui benchmarks. Waiting sleeps in an event
// loop: a loop spinning on processEvents would take a core from the browser
// on a two-core machine.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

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

inline void Sleep(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace trelvix::bench
