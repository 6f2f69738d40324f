#pragma once

#include <memory>

class QWidget;
class TWVCertificateError;

// Answers a certificate error of a page shown in `owner`'s window: at once
// for a host the user proceeded past in this run, otherwise by asking, with
// "Back" as the default, after the engine's event (the engine holds the page
// back until then). Nothing is accepted without "Proceed"; a window that is
// gone by the time of the question refuses.
void answerCertificateError(QWidget *owner, std::shared_ptr<TWVCertificateError> error);
