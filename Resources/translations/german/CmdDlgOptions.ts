<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgOptions</name>
    <message>
        <source>1st Level</source>
        <translation>1. Ebene</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>All Apply</source>
        <translation>Auf alle anwenden</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Creates features by default</source>
        <translation>Erzeugt standardmäßig Features</translation>
    </message>
    <message>
        <source>Creates freeforms by default</source>
        <translation>Erzeugt standardmäßig Freiformen</translation>
    </message>
    <message>
        <source>Curvature</source>
        <translation>Krümmung</translation>
    </message>
    <message>
        <source>Data Management</source>
        <translation>Datenverwaltung</translation>
    </message>
    <message>
        <source>Disassemble Freeforms</source>
        <translation>Freiformen zerlegen</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamisch</translation>
    </message>
    <message>
        <source>Fading</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Feature Mode</source>
        <translation>Featuremodus</translation>
    </message>
    <message>
        <source>Force Bezier</source>
        <translation>Bezier erzwingen</translation>
    </message>
    <message>
        <source>Freeform Mode</source>
        <translation>Freiformmodus</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Gumball Size</source>
        <translation>Gumball-Größe</translation>
    </message>
    <message>
        <source>Multiple Selection</source>
        <translation>Mehrfachauswahl</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Orvane Options</source>
        <translation>Orvane-Optionen</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>User Interface</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Working Mode</source>
        <translation>Arbeitsmodus</translation>
    </message>
</context>
</TS>
