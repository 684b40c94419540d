<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgExplorer</name>
    <message>
        <source>Children</source>
        <translation>Kinder</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Ctrl+Shift+N</source>
        <translation>Ctrl+Shift+N</translation>
    </message>
    <message>
        <source>Delete Layer</source>
        <translation>Layer löschen</translation>
    </message>
    <message>
        <source>Delete Objects</source>
        <translation>Objekte löschen</translation>
    </message>
    <message>
        <source>Disassemble</source>
        <translation>Zerlegen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>Hide Objects</source>
        <translation>Objekte ausblenden</translation>
    </message>
    <message>
        <source>Hide Sublayers</source>
        <translation>Unterlayer ausblenden</translation>
    </message>
    <message>
        <source>Hide all Layers</source>
        <translation>Alle Layer ausblenden</translation>
    </message>
    <message>
        <source>Hide all Objects</source>
        <translation>Alle Objekte ausblenden</translation>
    </message>
    <message>
        <source>Identify Selected Object</source>
        <translation>Gewähltes Objekt finden</translation>
    </message>
    <message>
        <source>Isolate</source>
        <translation>Isolieren</translation>
    </message>
    <message>
        <source>Isolate Object</source>
        <translation>Objekt isolieren</translation>
    </message>
    <message>
        <source>Isolate all Objects</source>
        <translation>Alle Objekte isolieren</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message>
        <source>Move Selected Objects to Current Layer</source>
        <translation>Gewählte Objekte auf den aktuellen Layer verschieben</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Neuer Layer</translation>
    </message>
    <message>
        <source>New Sublayer</source>
        <translation>Neuer Unterlayer</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Parents</source>
        <translation>Eltern</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Layer umbenennen</translation>
    </message>
    <message>
        <source>Rename Object</source>
        <translation>Objekt umbenennen</translation>
    </message>
    <message>
        <source>Replace by Selected Object</source>
        <translation>Durch gewähltes Objekt ersetzen</translation>
    </message>
    <message>
        <source>Set Current Layer</source>
        <translation>Als aktuellen Layer setzen</translation>
    </message>
    <message>
        <source>Show Current Layer Exclusive</source>
        <translation>Nur aktuellen Layer zeigen</translation>
    </message>
    <message>
        <source>Show Objects</source>
        <translation>Objekte einblenden</translation>
    </message>
    <message>
        <source>Show Sublayers</source>
        <translation>Unterlayer einblenden</translation>
    </message>
    <message>
        <source>Show all Layers</source>
        <translation>Alle Layer einblenden</translation>
    </message>
    <message>
        <source>Show all Objects</source>
        <translation>Alle Objekte einblenden</translation>
    </message>
    <message>
        <source>Show all Parents and Children</source>
        <translation>Alle Eltern und Kinder zeigen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Swap Objects Visibility</source>
        <translation>Sichtbarkeit der Objekte tauschen</translation>
    </message>
    <message>
        <source>Swap Sublayers Visibility</source>
        <translation>Sichtbarkeit der Unterlayer tauschen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Zoom to Object</source>
        <translation>Auf Objekt zoomen</translation>
    </message>
    <message>
        <source>Zoom to Objects</source>
        <translation>Auf Objekte zoomen</translation>
    </message>
</context>
</TS>
