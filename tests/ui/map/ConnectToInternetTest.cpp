// The online check before the page is shown: the built-in service needs no
// network; an external one counts as reachable only when its host answers.
#include "ui/map/ConnectToInternet.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

TMapService External(const std::string& address) {
    TMapService service;
    service.BaseAddress = address;
    return service;
}

TEST(ConnectToInternet, BuiltInServiceIsReachableWithoutNetwork) {
    EXPECT_TRUE(ConnectToInternet(TMapService{}));
}

TEST(ConnectToInternet, ExternalHostMustAnswer) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::string address = "http://127.0.0.1:" + std::to_string(server.serverPort());
    EXPECT_TRUE(ConnectToInternet(External(address)));
    server.close();  // nothing listens on the port any more
    EXPECT_FALSE(ConnectToInternet(External(address)));
    EXPECT_FALSE(ConnectToInternet(External("http://")));
}

}  // namespace
}  // namespace trelvix::ui
