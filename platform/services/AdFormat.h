#pragma once

// The kinds of ads the ads service stand-in serves.
enum class AdFormat { Banner, Interstitial, AppOpen };
