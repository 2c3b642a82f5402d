#pragma once
// A worker thread that hands what it did over to the thread that waits for
// it through an end mark (TEndMark): set after Work() returns, taken by
// WaitForEnd(). Subclasses do their work in Work().
#include "ui/common/TEndMark.h"

#include <QThread>

namespace trelvix::ui {

class TWorkerThread : public QThread {
public:
    using QThread::QThread;
    // Waits for the thread to end and takes over what it left.
    void WaitForEnd() {
        wait();
        ended_.Take();
    }

protected:
    virtual void Work() = 0;

private:
    void run() final {
        Work();
        ended_.Set();
    }
    TEndMark ended_;
};

}  // namespace trelvix::ui
