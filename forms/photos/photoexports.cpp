// The exports of the photo load dialog: set up the form, run it, hand back what it stored.
#include "forms/shell/qbnforms.h"

#include "forms/photos/tz_dll_foto_loadform.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/zr_dll_tools.h"

using namespace qbn;

namespace {

// A null caption gives an empty title. Otherwise the text is read up to its terminating zero,
// since no length is passed.
QString wideText(TDLL_WideText text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

// Addresses the photo by its own id: after "OK", photoId 0 inserts a new photo and any other value
// updates that one. Returns the id the store reported, or 0 when the dialog was cancelled or the
// write failed.
QBN_EXPORT std::int32_t ZDLLFOTOID_LI(TDLL_DBHandle db, std::int32_t photoId, std::int32_t maxSizeMB,
                                      TDLL_WideText caption) noexcept
{
    return guarded("ZDLLFOTOID_LI", std::int32_t(0), [&]() -> std::int32_t {
        TZ_DLL_FOTO_LoadForm form(PCharToStr(db), dialogParent());
        form.msize = maxSizeMB;
        form.foto_id = photoId;
        form.FotoIDMode = 1;
        form.GetFileName.clear();
        form.setWindowTitle(wideText(caption));
        return form.run() == TagDialog::TagOk ? form.id_out : 0;
    });
}

// Addresses the photo by the owner pair idp and id1 instead. The result is only 1 for stored or 0
// for not stored, never the photo's id.
QBN_EXPORT std::int32_t ZDLLFOTO_LI(TDLL_DBHandle db, std::int32_t idp, std::int32_t id1, std::int32_t maxSizeMB,
                                    TDLL_WideText caption) noexcept
{
    return guarded("ZDLLFOTO_LI", std::int32_t(0), [&]() -> std::int32_t {
        TZ_DLL_FOTO_LoadForm form(PCharToStr(db), dialogParent());
        form.msize = maxSizeMB;
        form.fidm = idp;
        form.fid1 = id1;
        form.FotoIDMode = 0;
        form.GetFileName.clear();
        form.setWindowTitle(wideText(caption));
        return form.run() == TagDialog::TagOk ? 1 : 0;
    });
}
