<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgOptionsLite</name>
    <message>
        <source>All Apply</source>
        <translation>Auf alle anwenden</translation>
    </message>
    <message>
        <source>Curvature</source>
        <translation>Krümmung</translation>
    </message>
    <message>
        <source>Data Storage</source>
        <translation>Datenspeicherung</translation>
    </message>
    <message>
        <source>Disassemble Freeforms</source>
        <translation>Freiformen zerlegen</translation>
    </message>
    <message>
        <source>Fading</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Force Bezier</source>
        <translation>Bezier erzwingen</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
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
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>User Interface</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
</TS>
