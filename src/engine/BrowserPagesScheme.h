#pragma once

class QWebEngineProfile;

// Serves the browser's own pages under the "edge" scheme on a profile.
void installBrowserPagesScheme(QWebEngineProfile *profile);
