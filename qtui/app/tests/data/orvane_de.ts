<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZorUiQt::AboutDialog</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>Build day</source>
        <translation>Erstellungstag</translation>
    </message>
</context>
</TS>
