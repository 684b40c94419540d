// The plug-in's Qt resources (style sheets, palette files, documents, icons)
// live in a static library, where nothing would pull their registration in:
// every reader of ":/" paths calls this first.
#pragma once

void EnsureOrvaneResources();
