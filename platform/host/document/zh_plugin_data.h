// Stand-in only (namespace zh): the plug-in data interface of the document
// file. A plug-in that keeps data of its own in the document file offers it
// through a DocumentDataProvider registered with the application (the
// plug-in class does this once it exists; tests register providers
// directly).
//
// Saving asks each registered provider in registration order whether it has
// data (CallWriteDocument); when it has, WriteDocument writes into an
// archive in memory and what was written is stored in the file together with
// the call's result, even when the call answered false (the block holds what
// could be written). Opening hands each stored block to the provider with the
// same plug-in id after the tables and all objects are in, through a reading
// archive bounded by that block alone; blocks of plug-ins not registered are
// kept as bytes and written back unchanged.
#pragma once

#include <vector>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/rhinoSdkFileOptions.h"

class CRhinoDoc;

namespace zh {

class DocumentDataProvider {
public:
    virtual ~DocumentDataProvider();

    // The plug-in's id: the key of its block in the file.
    virtual ON_UUID PlugInID() const = 0;
    // Whether the plug-in has data to write into this document.
    virtual bool CallWriteDocument(const CRhinoDoc& doc, const CRhinoFileWriteOptions& options) = 0;
    // Writes the plug-in's data; the result is stored with the block.
    virtual bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) = 0;
    // Reads the block written by WriteDocument; the archive ends where the
    // block ends.
    virtual bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) = 0;
};

// Registers a provider (a second registration keeps its place). The provider
// stays the caller's and must be unregistered before it is destroyed; the
// destructor does it. A provider whose id is that of another registered one
// is refused (false).
bool RegisterDocumentDataProvider(DocumentDataProvider& provider);
void UnregisterDocumentDataProvider(DocumentDataProvider& provider);
// The registered providers in registration order.
const std::vector<DocumentDataProvider*>& DocumentDataProviders();
// The registered provider with that id; null when none.
DocumentDataProvider* FindDocumentDataProvider(const ON_UUID& plugin_id);

}  // namespace zh
