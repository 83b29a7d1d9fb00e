#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace kelvo::optolink {

// Where a camera is and how to log in.
struct Endpoint {
    QString address;  // an rtsp, http or https URL, a bare host, or "sim:" with options
    int httpPort = 80;
    int videoStream = 0;
    QString account;
    QString password;

    // The streams to try, in order. They hold the login: never show or log them.
    // None when the address has any other form, so that it cannot name a file or a pipe.
    std::vector<QUrl> StreamUrls() const;
    bool IsBareHost() const { return !address.contains("://"); }
    // Where the camera's web services are: at a port typed with a bare host, else at httpPort.
    int ServicePort() const;
};

}  // namespace kelvo::optolink
