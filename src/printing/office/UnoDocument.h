#pragma once
// What the text document and the workbook share: the model, its frame, show and close.
#include "UnoSupport.h"

#include <com/sun/star/frame/XModel.hpp>

namespace ovra::office {

class UnoDocument {
public:
    UnoDocument(uno::Reference<com::sun::star::frame::XModel> model, bool headless)
        : m_model(std::move(model)), m_headless(headless)
    {
    }

    const uno::Reference<com::sun::star::frame::XModel> &model() const { return m_model; }

    // Stores under `path` with the filter; with `takeLocation` the document
    // then lives there (Save As). The file appears complete or not at all
    // where the office allows it.
    void store(const QString &path, const char *filter, bool takeLocation);
    void storeInPlace();
    bool showWindow();
    void closeUnsaved();

private:
    uno::Reference<com::sun::star::frame::XModel> m_model;
    bool m_headless;
};

} // namespace ovra::office
