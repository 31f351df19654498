#include "platform/ui/FontDatabasePreload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

FontDatabasePreload::FontDatabasePreload()
    : reading_([application = application_.get_future().share()] {
          FcInit();
          if (application.get())
              QFontDatabase::families();
      })
{
}

FontDatabasePreload::~FontDatabasePreload()
{
    // Before the reading is waited for: it may still wait to be told.
    release(false);
}

void FontDatabasePreload::applicationMade()
{
    release(true);
}

void FontDatabasePreload::release(bool applicationExists)
{
    if (released_)
        return;
    released_ = true;
    application_.set_value(applicationExists);
}
