#pragma once
// The map service's marker pictures: a blue push-pin for start and end, a
// camera for photos, each with its shadow. Drawn here rather than taken from
// any map provider; 20 by 20 pixels with the point at (6, 20), as the page's
// icons expect, shadows 22 by 20.
#include <QByteArray>
#include <QString>

namespace trelvix::ui {

class TMapIcons {
public:
    // The PNG for one of the service's four icon paths; empty for any other path.
    static QByteArray Png(const QString& path);
};

}  // namespace trelvix::ui
