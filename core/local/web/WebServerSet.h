#pragma once

#include <atomic>

#include "core/local/web/HttpServer.h"
#include "core/site/Site.h"

namespace kelvo {

// The recorder's web server: a fixed set of pages and downloads, and PTZ steps. Nothing of a request
// becomes part of a path. The site's cameras must outlive it.
class WebServerSet {
public:
    // A file in `programFolder`/WebServer takes the place of the one that is compiled in.
    WebServerSet(Site& site, QString programFolder) : site_(site), programFolder_(std::move(programFolder)) {}

    // Listens on `port`, or on none. After a failure the server is off. GUI thread only.
    Status SetPort(std::optional<int> port);

    // Any thread may call it.
    HttpAnswer HandleCommandGet(const HttpRequest& request);

private:
    void StepCamera(const QByteArray& parameters);
    HttpAnswer PageAnswer(const HttpRequest& request);
    HttpAnswer MainPage(const QByteArray& parameters);
    HttpAnswer LiveViewPage() const;
    HttpAnswer IPhonePage() const;
    HttpAnswer Inline(const QString& name, const char* contentType) const;
    HttpAnswer Attachment(const QString& name, const char* contentType) const;
    QString PathOf(const QString& name) const;

    Site& site_;
    const QString programFolder_;
    std::atomic<size_t> language_ = 0;  // one for all browsers
    std::optional<HttpServer> server_;
};

}  // namespace kelvo
