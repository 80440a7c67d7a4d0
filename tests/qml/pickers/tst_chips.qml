import QtTest
TestCase { name: "placeholder" }
