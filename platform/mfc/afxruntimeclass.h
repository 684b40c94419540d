// Stands in for MFC's dynamic creation: a runtime class names a window
// class and makes a new object of it, so the host can create a plug-in's
// window (a dock bar) from its class alone.
#pragma once

class CWnd;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CWnd* (*m_pfnCreateObject)();

    // A new object of the class (owned by the caller); null when the class
    // cannot be created dynamically.
    CWnd* CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(class_name)        \
public:                                      \
    static const CRuntimeClass class##class_name; \
    static CWnd* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name)                                                      \
    const CRuntimeClass class_name::class##class_name = {#class_name, &class_name::CreateObject}; \
    CWnd* class_name::CreateObject() { return new class_name; }

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
